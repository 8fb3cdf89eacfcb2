#pragma once

namespace zorv::records {

/// Numbers of the texts of the record checks.
inline constexpr int kNoStaffNoMessage = 528;
inline constexpr int kNoSchemeMessage = 185;
inline constexpr int kChooseSchemeMessage = 530;
inline constexpr int kJoinAfterLeavingMessage = 532;
inline constexpr int kStaffNoChangedMessage = 533;
inline constexpr int kStaffNoTakenMessage = 534;
inline constexpr int kBenefitEndsFirstMessage = 191;
inline constexpr int kTrainingExpiresFirstMessage = 504;
inline constexpr int kNoCareerEventMessage = 540;

/// Registers the rules of the employee record screens with
/// pagekit::RecordRules: the employee check (qryEmpDts), benefits, training,
/// career, absences (the absence check and the leave balance), the
/// emergency contacts' priorities and pay history (the pay check and
/// calculation, the copy of the pay to the employee in the save's
/// transaction, and the pay-grade handler). Runs once per process; later calls do
/// nothing.
void registerRecordRules();

} // namespace zorv::records
