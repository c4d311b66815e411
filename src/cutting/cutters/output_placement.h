// The placement of cut output on the cutter, shared by everything that converts document points
// into device steps for the job being sent: an offset, a stretch, a rotation about a centre, and
// whether the output is rotated on the mat. One cut job runs at a time, so one record serves the
// whole program; the cut flow sets it before a job and the devices reset it where they need to.
#pragma once

struct CZM_TalvoOutputPlacement {
    double offsetX = 0.0;  // inches
    double offsetY = 0.0;
    double stretchX = 1.0;  // factors
    double stretchY = 1.0;
    double rotation = 0.0;  // degrees
    double centreX = 0.0;  // inches
    double centreY = 0.0;
    int rotated = 0;  // non-zero: the output is turned on the mat
    double matWidth = 0.0;  // inches
    double matHeight = 0.0;
};

/// Offset (inches), stretch factors, rotation (degrees) and centre (inches) of the output.
void SetOutputPlacement(double offsetX, double offsetY, double stretchX, double stretchY, double rotation,
                        double centreX, double centreY);
/// The rotation flag and the mat size in inches.
void SetOutputRotation(int rotated, double matWidth, double matHeight);
const CZM_TalvoOutputPlacement& GetOutputPlacement();
