// Builds the three script files. A step's code is operation * 100 + register; the note after
// the operand is ignored by the loader and says what the step is for.
#include "tools/assetgen/scripts.h"

#include <vector>

#include "actors/character.h"
#include "tools/assetgen/motion.h"

namespace {

const int SET = 1;

struct Step {
    int code;
    int operand;
    std::string note;
};

Step Set(int reg, int value, const std::string& note) { return {SET * 100 + reg, value, note}; }

// Shows count frames from slot first, each for ticks ticks.
void AddFrames(std::vector<Step>& steps, int first, int count, int ticks) {
    for (int n = 0; n < count; ++n) {
        steps.push_back(Set(reg::frame, first + n, "frame " + std::to_string(first + n)));
        steps.push_back(Set(reg::wait, ticks, "wait " + std::to_string(ticks) + " ticks"));
    }
}

// Setting step to N goes on at step N + 1: this loops back to step loopStart.
Step LoopTo(int loopStart) {
    return Set(reg::step, loopStart - 1, "step " + std::to_string(loopStart - 1) +
                                             ": go on at step " + std::to_string(loopStart));
}

std::string Text(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& s : steps) {
        out += std::to_string(s.code) + "," + std::to_string(s.operand) + " " + s.note + "\n";
    }
    return out;
}

}  // namespace

std::string IdleScript() {
    std::vector<Step> steps = {
        Set(reg::speedX, 0, "speedX 0: stand still"),
        Set(reg::speedY, 0, "speedY 0"),
    };
    int loop = static_cast<int>(steps.size());
    AddFrames(steps, IDLE_FIRST_SLOT, IDLE_FRAMES, IDLE_TICKS);
    steps.push_back(LoopTo(loop));
    return Text(steps);
}

std::string WalkScript() {
    std::vector<Step> steps = {
        Set(reg::speedX, WALK_SPEED, "speedX " + std::to_string(WALK_SPEED) + ": walk forward"),
        Set(reg::nudgeX, -WALK_SPEED, "nudgeX: take back the move that setting speedX makes"),
        Set(reg::speedY, 0, "speedY 0"),
    };
    int loop = static_cast<int>(steps.size());
    AddFrames(steps, WALK_FIRST_SLOT, WALK_FRAMES, WALK_TICKS);
    steps.push_back(LoopTo(loop));
    return Text(steps);
}

std::string TurnScript() {
    std::vector<Step> steps = {
        Set(reg::speedX, 0, "speedX 0: turn on the spot"),
        Set(reg::speedY, 0, "speedY 0"),
        Set(reg::drawOffX, 0, "drawOffX 0: a turn out of a walk keeps the walking offsets"),
        Set(reg::drawOffY, 0, "drawOffY 0"),
    };
    AddFrames(steps, TURN_FIRST_SLOT, TURN_FRAMES, TURN_TICKS);
    steps.push_back(Set(reg::entry, 0, "entry 0"));
    steps.push_back(Set(reg::script, 0, "script 0: stand, at step entry"));
    return Text(steps);
}
