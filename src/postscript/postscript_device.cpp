/*
 * Converts matrices and paths between default user space and device space by one fixed scale, 100
 * dots to a point.
 */
#include "postscript/postscript_device.h"

#include "postscript/postscript_path.h"

CZM_PostscriptVM_Matrix CZM_PsDevice::ProgramMatrix(const CZM_PostscriptVM_Matrix& ctm)
{
    // The translation is scaled too: a tx of 72 points is seen as 7200 dots, which CtmFromProgram
    // divides back to 72.
    CZM_PostscriptVM_Matrix seen = ctm;
    seen.Multiply(DefaultMatrix());
    return seen;
}

CZM_PostscriptVM_Matrix CZM_PsDevice::CtmFromProgram(const CZM_PostscriptVM_Matrix& matrix)
{
    // The default matrix is a plain scale: its inverse divides every element by it.
    return {matrix.a() / kDotsPerPoint, matrix.b() / kDotsPerPoint,  matrix.c() / kDotsPerPoint,
            matrix.d() / kDotsPerPoint, matrix.tx() / kDotsPerPoint, matrix.ty() / kDotsPerPoint};
}

CZM_PostscriptVM_Path CZM_PsDevice::ToDevice(const CZM_PostscriptVM_Path& path)
{
    CZM_PostscriptVM_Path device;
    // Each subpath is copied, so the caller's path keeps its points.
    for (CZM_PostscriptVM_SubPath subpath : path.SubPaths()) {
        for (CZM_PostscriptVM_PathPoint& point : subpath.points) {
            point.x *= kDotsPerPoint;
            point.y *= kDotsPerPoint;
        }
        device.AppendSubPath(subpath);
    }
    return device;
}
