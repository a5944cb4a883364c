// ASS_CUSTOM: scores, achievements, cloud files, analytics and bug reports.
//
// Not built yet in this version of the client: every request answers at once with its failure
// value (false, an empty list, an empty board) and logs why, so callers never wait for an
// answer that cannot come. Reports are dropped with a log line.
#include "engine/log/log.h"
#include "social/ass_custom.h"

namespace Loom::Social {

namespace {
void NotYet(const char* what) { engine::Log::Warning(std::string("CustomStore/ ") + what + " : not available yet"); }
}  // namespace

void ASS_CUSTOM::SendScore(const std::string&, float, ASS::ResultCallback callback) {
  NotYet("SendScore");
  if (!callback.empty()) callback(false);
}
void ASS_CUSTOM::GetScore(const std::string&, const std::string&, ASS::ScoreCallback callback) {
  NotYet("GetScore");
  if (!callback.empty()) callback(0.0f, false, "not available yet");
}
void ASS_CUSTOM::LoadScoreboards(ASS::ScoreboardsCallback callback) {
  NotYet("LoadScoreboards");
  if (!callback.empty()) callback(MakeList<ASSScoreboard>());
}
void ASS_CUSTOM::LoadScoreboard(const std::string&, ASS::ScoreboardCallback callback, int) {
  NotYet("LoadScoreboard");
  if (!callback.empty()) callback(ASSScoreboard{});
}
void ASS_CUSTOM::LoadAchievements(ASS::AchievementsCallback callback, const std::string&) {
  NotYet("LoadAchievements");
  if (!callback.empty()) callback(MakeList<ASSAchievement>());
}
void ASS_CUSTOM::OpenAchievement(const std::string&, ASS::ResultCallback callback) {
  NotYet("OpenAchievement");
  if (!callback.empty()) callback(false);
}
void ASS_CUSTOM::OpenAchievement(const std::string& achievement) {
  OpenAchievement(achievement, [achievement](bool ok) {
    engine::Log::Info((ok ? "Achievement unlocked : " : "Achievement cannot unlock : ") + achievement);
  });
}
void ASS_CUSTOM::CloudSave(const std::vector<std::uint8_t>&, const std::string&, ASS::ResultCallback callback) {
  lastCloudRequest.reset();
  NotYet("CloudSave");
  if (!callback.empty()) callback(false);
}
void ASS_CUSTOM::CloudSaveRead(const std::string&, ASS::CloadSaveReadCallback callback) {
  lastCloudRequest.reset();
  NotYet("CloudSaveRead");
  if (!callback.empty()) callback(false, {});
}

void ASS_CUSTOM::ReportBug(const std::string&, const std::string&) { NotYet("ReportBug"); }
void ASS_CUSTOM::ReportBug(const std::string& bug) { ReportBug(bug, "no extra"); }
void ASS_CUSTOM::ReportError(const std::string&, const std::string&) { NotYet("ReportError"); }
void ASS_CUSTOM::ReportError(const std::string& error) { ReportError(error, "no extra"); }
void ASS_CUSTOM::ReportEvent(const std::string&, const std::string&) { NotYet("ReportEvent"); }
void ASS_CUSTOM::ReportEvent(const std::string& eventname) { ReportEvent(eventname, "no extra"); }
void ASS_CUSTOM::ReportScreen(const std::string&, const std::string&) { NotYet("ReportScreen"); }
void ASS_CUSTOM::ReportScreen(const std::string& screen) { ReportScreen(screen, "no extra"); }

}  // namespace Loom::Social
