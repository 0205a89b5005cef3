// The character: a pose record and the drawing of one pose as a 128 x 128 picture.
#ifndef STAGE_ASSETGEN_FIGURE_H
#define STAGE_ASSETGEN_FIGURE_H

#include <vector>

#include "tools/assetgen/raster.h"

// One leg in the plane of walking: sole offset forward of the hip, and its lift off the ground.
struct LegPose {
    float footX;
    float lift;
};

// One arm in the plane of walking: swing forward from hanging, and the elbow's extra bend.
struct ArmPose {
    float swing;
    float bend;
};

// Index 0 is the side nearer the viewer when the figure faces right, 1 the farther side.
struct Pose {
    float centreX;     // centre line of the body
    float groundY;     // sole line
    float yaw;         // radians: pi/2 faces right, 0 faces the viewer, -pi/2 faces left
    float drop;        // the hips and everything above move this many pixels down
    float breathe;     // 0 to 1: the chest, shoulders and head rise by up to a pixel
    float lean;        // shoulders forward of the hips, pixels
    LegPose legs[2];
    ArmPose arms[2];
    float scarfStream; // 0: the scarf's tail hangs, 1: it streams back
    float scarfWave;   // phase of the tail's flutter, radians
};

Bitmap DrawFigure(const Pose& pose);
// The same pose on the supersampled canvas, before the 4x4 average (the icon is cut from it).
Canvas DrawFigureCanvas(const Pose& pose);
// The same, keeping every part drawn in PARTS, in drawing order.
Canvas DrawFigureCanvas(const Pose& pose, std::vector<Part>* parts);

#endif
