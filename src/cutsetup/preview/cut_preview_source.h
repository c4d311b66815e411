// What a cut preview shows of a running cut: the objects its job cuts, the job for the mirror,
// selection and copies settings, and the device whose cutter places them.
#pragma once

class CZM_TalvoControlCutPreviewData;
class CZM_TalvoCutJob;
class CZM_TalvoCutSubJob;
class CZM_TalvoDevice;

/// The job's cut objects, the job and the device; the objects stay the job's.
void FillCutPreviewData(CZM_TalvoControlCutPreviewData& data, CZM_TalvoCutJob& job, CZM_TalvoDevice* device);
/// One sub-job as its own cut: its objects (a tile's pieces in place of the objects they crop).
void FillCutPreviewData(CZM_TalvoControlCutPreviewData& data, CZM_TalvoCutJob& job,
                        const CZM_TalvoCutSubJob& subJob, CZM_TalvoDevice* device);
