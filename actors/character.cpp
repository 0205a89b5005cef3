// The character table and the two operations that touch characters from outside the
// interpreter: placing them at start-up and switching their script.
#include "actors/character.h"

#include "actors/actors.h"

const char* const REGISTER_NAMES[REGISTER_COUNT] = {
    nullptr,   "wait",    "frame",    "entry",    "script",    "speedX",   "speedY",  "nudgeX",
    "nudgeY",  nullptr,   nullptr,    "posX",     "posY",      "facing",   nullptr,   "step",
    nullptr,   nullptr,   "drawOffX", "turnOffX", "drawOffY",  nullptr,    nullptr,   nullptr,
    nullptr,   nullptr,   nullptr,    nullptr,    nullptr,     nullptr,    nullptr,   nullptr,
    nullptr,   nullptr,   nullptr,    nullptr,    nullptr,     nullptr,    nullptr,   nullptr,
    nullptr,   nullptr,   "drawWidth", "drawHeight", nullptr,  nullptr,    nullptr,   nullptr,
    nullptr,   nullptr,   nullptr,    nullptr,    nullptr,     nullptr,    nullptr,   nullptr,
    nullptr,   nullptr,   nullptr,    nullptr,    nullptr,     nullptr,    nullptr,   nullptr,
};

void PlaceCharacters() {
    WinObject start = {};
    start.r[reg::frame] = 1;
    start.r[reg::posX] = 100;
    start.r[reg::posY] = 54;
    start.r[reg::drawWidth] = DRAWN_SIZE;
    start.r[reg::drawHeight] = DRAWN_SIZE;
    start.r[reg::facing] = 1;
    start.r[reg::turnOffX] = 16;
    WinObject* OBJ = CurrentActors().OBJ;
    OBJ[0] = start;
    start.r[reg::posX] = 250;
    start.r[reg::posY] = 182;
    OBJ[1] = start;
    start.r[reg::posX] = 150;
    start.r[reg::posY] = 310;
    OBJ[2] = start;
    for (int i = 0; i < 3; ++i) Unstall(&OBJ[i]);
}

void ForceScript(WinObject* obj, int32_t n) {
    obj->r[reg::script] = n;
    obj->r[reg::step] = 0;
    obj->r[reg::wait] = 0;
    Unstall(obj);
}
