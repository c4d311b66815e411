// CZM_ObjectDialogMemory: the last values of the move, scale and rotate dialogs. They last while the
// program runs and are never stored: each dialog opens with the kinds and angles the user chose
// last time.
#pragma once

struct CZM_ObjectDialogMemory {
    int moveType = 0;  // 0 to a position, 1 by an offset
    double moveX = 0.0;  // inches
    double moveY = 0.0;
    int scaleType = 0;  // 0 to a size, 1 by a percentage
    double scaleWidth = 1.0;  // inches
    double scaleHeight = 1.0;
    bool scaleKeepProportions = true;
    int rotateType = 0;  // 0 one angle, 1 an angle per axis
    double rotateAngle = 0.0;  // degrees
    double rotateSecondAngle = 0.0;
};

/// The program's one record.
CZM_ObjectDialogMemory& TheObjectDialogMemory();
