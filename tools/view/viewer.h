// The viewer's own state around the session: play and pause, speed, panels, the folder's load
// outcome and checker findings, the place a click asked to show, and where files go.
#ifndef STAGE_TOOLS_VIEW_VIEWER_H
#define STAGE_TOOLS_VIEW_VIEWER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "actors/actors.h"
#include "tools/lib/check/check.h"
#include "tools/view/session.h"
#include "tools/view/watch.h"

// Speeds offered, as ticks per tick of real time.
const int kSpeedCount = 4;
const double kSpeeds[kSpeedCount] = {0.25, 0.5, 1.0, 2.0};
const char* const kSpeedNames[kSpeedCount] = {"x1/4", "x1/2", "x1", "x2"};
const int kNormalSpeed = 2;
// The scene is shown at a whole zoom, nearest sampling.
const int kMaxZoom = 4;
// The panels' least room: the Characters panel beside the scene, the Run and Messages panels
// below it, each at least this high. A zoom is offered only when the scene leaves them that.
const float kMinPanelWidth = 320;
const float kMinPanelHeight = 120;

// Where the scene is on the window: its top-left corner and its whole zoom.
struct ScenePlace {
    int x, y, zoom;
};

// The onion skin's character registers at the ticks it shows: the last tick of each of the K
// frames shown before, then the first tick of each of the K frames shown next (earliest first).
struct Onion {
    std::vector<WinObject> before, after;
};

struct Viewer {
    Session session;
    std::string dir;            // the folder shown, absolute
    std::string saveKeysPath;   // Ctrl+S writes the timeline here
    std::string tracePath;      // with Ctrl+S, the registers of every tick played (optional)
    std::string statusPath;     // a status file rewritten after every change (optional)
    std::string gifPath;        // --export-gif: written before quitting (optional)

    bool paused = false;
    int speed = kNormalSpeed;
    bool panels = true;
    int zoom = 1;               // the scene's zoom beside the panels (1 to kMaxZoom)
    float runNeeds = 150;       // the Run panel's content height as last drawn
    bool runFits = true;        // the Run panel's content showed whole as last drawn
    bool quit = false;
    bool screenshotWanted = false;   // F12: the next picture is written to screenshotPath
    std::string screenshotPath;
    double tickDue = 0;         // SDL milliseconds at which the next tick is due while playing
    bool held[256] = {};        // program keys the user holds now
    bool keyboard = false;      // the window has the keyboard focus

    FolderStamp stamp;          // the folder as last loaded (or tried)
    double reloadDue = -1;      // SDL milliseconds of a pending reload, or -1
    std::vector<std::string> loadErrors;   // what is wrong with the folder as last loaded or tried
    bool loadRefused = false;              // the last reload was refused for them
    uint32_t refusedLoads = 0;
    CheckResult check = {{}, 0, 0};
    std::string notice;         // the last action's outcome: saved, exported, ...
    // While Ctrl+E writes a GIF: called every 100 ms or so with the ticks replayed and the ticks
    // to replay, to show how far it is (and once more with done == total at the end).
    void (*exportProgress)(Viewer& v, uint32_t done, uint32_t total) = nullptr;
    uint32_t exportProgressShown = 0;  // times the last export showed how far it was
    // Ctrl+S replaces only files this viewer wrote in this session; another file there is asked
    // about in the window first (askReplace: the files in question, empty when nothing is asked).
    std::vector<std::string> written;
    std::vector<std::string> askReplace;

    float slider[4] = {0, 0, 0, 0};   // the tick slider on screen: x, y, width, height
    float logRow[4] = {0, 0, 0, 0};   // the log's first row on screen (0 0 0 0 when not shown)
    float findRow[4] = {0, 0, 0, 0};  // the checker's first finding on screen (likewise)
    float problemText[4] = {};  // the first load problem's text on screen, wrapped (likewise)
    float logPlace[4] = {};     // the log's first row: its place's text and its message's text
    float logText[4] = {};
    int width = 1280;                  // the window's drawable size
    int height = 900;

    // A log message or finding clicked: its file and line are shown.
    std::string focusFile;
    int focusLine = 0;
    std::string focusShown;     // the clicked line's text as its tab shows it ("" when not shown)
    bool findingsFit = true;    // the checker's findings showed whole, wrapped, as last drawn
    std::string font;           // the panels' font file, "" for ImGui's own
    bool onion = false;         // O: the onion skin on
    int onionDepth = 1;         // K: the changes of frame shown each way (1 to 3)
    int onionCharacter = 0;     // C: whose
    int onionTint = 0;          // T: its colours, an index into kOnionTint (tools/view/onion.h)
    bool overlays = false;      // G: the ground line and the characters' origins over the scene
    int background = 0;         // B: black, grey or a checkerboard (tools/view/background.h)
    Onion onionShown;           // as found for onionAt
    std::string onionAt;        // what it was found for: tick, end, loads, character, depth
    int frameSelected = 0;      // the frame slot selected in the Frames tab, 0 for none
    float thumbs[28][4] = {};
    float framesTab[4] = {};    // the Frames tab's own tab on screen   // each slot's thumbnail on screen as last drawn (x, y, w, h)
    float panelRects[3][4] = {};  // the Run, Characters and Messages panels on screen as last drawn
    int64_t loopFrom = -1;      // [ and ]: ticks played again and again while playing (-1: none)
    int64_t loopTo = -1;
    uint32_t loops = 0;         // times the loop went back to its first tick
    std::vector<std::array<int32_t, TEMP_OC>> dope;   // the frame each character shows after tick t + 1
    uint32_t dopeLoads = 0;     // the load the dope sheet's frames are of
    float dopeCell[4] = {};     // tick 1's cell of character 0 on screen: x, y, tick width, row height
    float dopeTab[4] = {};      // the Dope sheet tab's own tab on screen
};

// With the panels, the scene sits top-left at the chosen zoom; without them, alone, at the largest
// whole zoom that fits the window (at least 1), in the middle.
ScenePlace PlaceScene(const Viewer& v);
// Whether the scene at zoom leaves the panels their least room in the window; the zooms offered
// are those that do (x1 always), and the zoom chosen comes down to the largest of them when the
// window shrinks.
bool ZoomFits(const Viewer& v, int zoom);
int LargestZoom(const Viewer& v);
void FitZoom(Viewer& v);

#endif
