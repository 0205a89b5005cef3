// The recorder's key timeline: lines "TICK down KEY", "TICK up KEY" and "TICK close", read from
// a file into events ordered by tick (file order within a tick).
#ifndef STAGE_TOOLS_LIB_RECORDING_TIMELINE_H
#define STAGE_TOOLS_LIB_RECORDING_TIMELINE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/program_events.h"

enum class EventKind { Down, Up, Close };

struct TimelineEvent {
    uint32_t tick;   // 1 or more: taken after tick - 1 was presented, before tick runs
    EventKind kind;
    int vk;          // virtual-key code 1 to 254 for Down and Up
    int line;        // line in the file, for messages
};

// The virtual-key code of a key name (A-Z, 0-9, Left, Right, Up, Down, Escape, Space, Enter,
// Alt, Apps, F1-F12, vk:N with N 1 to 254; names in any case), or 0 for none.
int KeyCode(const std::string& name);

// The event the program is given for a timeline's event: a key down or up by its code (the
// keyboard as the events before left it), or the window asked to close.
ProgramEvent ProgramEventOf(const TimelineEvent& event);

// Parses one line. Returns true and sets hasEvent when the line holds an event, true with
// hasEvent false for blank and comment lines, false with a message in error otherwise.
bool ParseTimelineLine(const std::string& line, TimelineEvent& event, bool& hasEvent,
                       std::string& error);

// The longest line a timeline may hold, in bytes (its LF aside): far past any event and its
// comment. A longer line is refused as soon as the read gets past the bound.
const size_t kMaxTimelineLine = 1024;

// Reads a whole timeline file, a regular file only. On failure, error is "FILE:LINE: message"
// (or "FILE: message"); a message quotes at most the first 80 characters of a word.
bool ReadTimeline(const std::string& path, std::vector<TimelineEvent>& events, std::string& error);

// The name a timeline uses for a virtual-key code (the first that KeyCode reads back as it):
// "A", "7", "Left", "F5", or "vk:N".
std::string KeyName(int vk);
// Writes events as a timeline file ("TICK down KEY", "TICK up KEY", "TICK close"), one a line,
// after a "# " comment line when one is given. False, with "FILE: message", on failure.
bool WriteTimeline(const std::string& path, const std::vector<TimelineEvent>& events,
                   const std::string& comment, std::string& error);

#endif
