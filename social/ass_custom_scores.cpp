// ASS_CUSTOM: scores, achievements, cloud files, analytics and error reports.
//
// Every scoreboard and achievement request calls back, also on failure (an empty list or an
// empty board). Replies of the wrong shape are failures, never half-filled records.
//
// Error reports never feed themselves: a report that fails logs at warning level only (the log
// hook turns errors into reports, not warnings), and the same error text is reported at most
// once per kReportRepeatSeconds, so a burst of identical errors sends one report.
#include <chrono>

#include "engine/log/log.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"

namespace Loom::Social {

namespace {

using ::Loom::Kestrel::KestrelRequest;

// Reads a member sent either as a number or as text. A missing member, a non-object or unreadable
// text gives 0. std::stof reads a leading number, so "12abc" gives 12, while "abc" and the
// out-of-range "1e99" throw and end up at the final return.
float Float(const ASS_CUSTOM::Json& j, const char* key) {
  if (!j.is_object()) return 0;
  auto it = j.find(key);
  if (it == j.end()) return 0;
  if (it->is_number()) return it->get<float>();
  if (it->is_string()) {
    try {
      return std::stof(it->get<std::string>());
    } catch (const std::exception&) {
    }
  }
  return 0;
}

// Goes through Float, so text is accepted here too and fractions are cut toward zero: 3.9 gives 3.
// Whole numbers are exact up to 16777216, the limit of a float.
int Int(const ASS_CUSTOM::Json& j, const char* key) { return static_cast<int>(Float(j, key)); }

// Covers both kinds of failure. When the request itself had no error, the reply had the wrong
// shape, and the line ends in "not an object" instead of an error text.
void LogNoJson(const std::string& what, const KestrelRequest& req) {
  engine::Log::Error("CustomStore/ " + what + " : " + ReplyReason(req) + " " + req.error().value_or("not an object"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scores and achievements

void ASS_CUSTOM::SendScore(const std::string& board_id, float score, ASS::ResultCallback callback) {
  StoreRequest("/store-api/client/score/send", Json{{"id", board_id}, {"score", score}, {"game", game_id}},
               [callback](const KestrelRequest& req) {
                 // Success means only that the request had no error; the body of the reply is not
                 // looked at.
                 if (!callback.empty()) callback(!req.error());
               });
}

void ASS_CUSTOM::GetScore(const std::string& board_id, const std::string& /*username: not sent*/,
                          ASS::ScoreCallback callback) {
  StoreRequest("/store-api/client/score/get", Json{{"id", board_id}, {"game", game_id}},
               [callback](const KestrelRequest& req) {
                 if (callback.empty()) return;
                 // The order of the checks matters: the error first, then the shape, then the
                 // members. Both failures hand over score 0 with isScore false and put the reason,
                 // followed by the raw body, in the third argument, which otherwise carries the
                 // time.
                 if (auto e = req.error()) return callback(0, false, *e + "  " + req.text());
                 auto reply = ReplyObject(req);
                 if (!reply) return callback(0, false, "the answer is not an object  " + req.text());
                 // A boolean "noscore", true or false, means the player has no score on the board.
                 auto noscore = reply->find("noscore");
                 // Only a boolean switches the score off. {"score":12} gives isScore true,
                 // {"noscore":false} gives false, and a "noscore" sent as 0 or as text is ignored.
                 const bool isScore = !(noscore != reply->end() && noscore->is_boolean());
                 callback(Float(*reply, "score"), isScore, MemberText(*reply, "time").value_or(""));
               });
}

// Builds a board from one reply object and fills each missing part with an empty text, a 0 or an
// empty list, so the result can be shown without further checks. firstRank is the rank of the
// first listed entry, and the order of the list decides the other ranks.
ASSScoreboard ASS_CUSTOM::ReadScoreboard(const Json& board, const std::string& me, int firstRank) {
  ASSScoreboard b;
  b.id = MemberText(board, "id").value_or("");
  b.name = MemberText(board, "name").value_or("");
  b.description = MemberText(board, "description").value_or("");
  b.highest = true;
  b.yourScore.user = ASSUser(me);
  Json you = board.is_object() && board.contains("you") ? board["you"] : Json();
  // The reply counts positions from 0 and the record from 1, so position 4 becomes ranking 5.
  // Without a "you" object the position reads as 0, which gives ranking 1 and score 0.
  b.yourScore.ranking = Int(you, "position") + 1;
  b.yourScore.score = Float(you, "score");
  std::vector<ASSScore> top;
  if (board.is_object() && board.contains("list") && board["list"].is_array()) {
    int i = 0;
    for (const auto& e : board["list"]) {
      ASSScore s;
      s.user = ASSUser(MemberText(e, "user").value_or(""));
      s.score = Float(e, "score");
      // i advances for each entry, also for one without a user or score, so later entries keep
      // their place. With firstRank 21 the first three entries get 21, 22 and 23.
      s.ranking = firstRank + i++;
      top.push_back(std::move(s));
    }
  }
  b.top10 = MakeList(std::move(top));
  return b;
}

// Each member of the reply object is one board; members that are not objects, such as a status
// text beside the boards, are skipped. The lambda uses this, so it may only run while the client
// lives.
void ASS_CUSTOM::LoadScoreboards(ASS::ScoreboardsCallback callback) {
  StoreRequest("/store-api/client/scoreboards/get", Json{{"game", game_id}},
               [this, callback](const KestrelRequest& req) {
                 std::vector<ASSScoreboard> boards;
                 // The error is checked before the body, so an error reply that happens to be a
                 // JSON object is not read as a set of boards.
                 auto reply = req.error() ? std::nullopt : ReplyObject(req);
                 if (!reply)
                   LogNoJson("scoreboards", req);
                 else
                   for (auto it = reply->begin(); it != reply->end(); ++it)
                     if (it->is_object()) boards.push_back(ReadScoreboard(*it, SignedInUsername(), 1));
                 if (!callback.empty()) callback(MakeList(std::move(boards)));
               });
}

// Pages count from 0 and hold ten entries. Page 2 asks for index 20, and its first entry gets rank
// 21. The index and the first rank must be changed together, or the ranks no longer match the
// entries.
void ASS_CUSTOM::LoadScoreboard(const std::string& scoreboard_id, ASS::ScoreboardCallback callback, int page) {
  if (page < 0) page = 0;
  StoreRequest("/store-api/client/scoreboard/get",
               Json{{"game", game_id}, {"index", page * 10}, {"scoreboard", scoreboard_id}},
               [this, callback, page](const KestrelRequest& req) {
                 auto reply = req.error() ? std::nullopt : ReplyObject(req);
                 ASSScoreboard board;
                 if (!reply)
                   LogNoJson("scoreboard", req);
                 else
                   board = ReadScoreboard(*reply, SignedInUsername(), page * 10 + 1);
                 if (!callback.empty()) callback(board);
               });
}

// Returns nullopt only when the reply is not an object. An empty object is a valid answer and
// gives an empty list, which the caller stores as a success.
std::optional<std::vector<ASSAchievement>> ASS_CUSTOM::ReadAchievements(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  std::vector<ASSAchievement> list;
  for (auto it = reply.begin(); it != reply.end(); ++it) {
    const Json& v = it.value();
    ASSAchievement a;
    a.id = MemberText(v, "id").value_or("");
    a.name = MemberText(v, "name").value_or("");
    a.description = MemberText(v, "description").value_or("");
    a.score = MemberText(v, "score").value_or("");
    // Opened means the boolean true and nothing else; the text "true" or the number 1 leaves the
    // achievement closed.
    a.open = v.is_object() && v.contains("open") && v["open"].is_boolean() && v["open"].get<bool>();
    list.push_back(std::move(a));
  }
  return list;
}

void ASS_CUSTOM::LoadAchievements(ASS::AchievementsCallback callback, const std::string& username) {
  Json body{{"game", game_id}};
  // An empty username is left out of the body instead of being sent as an empty text.
  if (!username.empty()) body["username"] = username;
  StoreRequest("/store-api/client/achievement/get", body, [this, callback](const KestrelRequest& req) {
    auto reply = req.error() ? std::nullopt : ReplyObject(req);
    std::optional<std::vector<ASSAchievement>> list;
    if (reply) list = ReadAchievements(*reply);
    // On failure the callback gets an empty list, but lastAchievementList keeps the last good one.
    if (!list) {
      LogNoJson("achievements", req);
      if (!callback.empty()) callback(MakeList<ASSAchievement>());
      return;
    }
    auto shared = MakeList(std::move(*list));
    {
      // The lock covers only the assignment. The callback runs after it is released, so it may
      // take recordsLock itself. The record and the callback share one list.
      std::lock_guard lock(recordsLock);
      lastAchievementList = shared;
    }
    if (!callback.empty()) callback(shared);
  });
}

void ASS_CUSTOM::OpenAchievement(const std::string& achievement, ASS::ResultCallback callback) {
  StoreRequest("/store-api/client/achievement/open", Json{{"game", game_id}, {"id", achievement}},
               [callback](const KestrelRequest& req) {
                 if (!callback.empty()) callback(!req.error());
               });
}

void ASS_CUSTOM::OpenAchievement(const std::string& achievement) {
  OpenAchievement(achievement, [achievement](bool ok) {
    engine::Log::Info((ok ? "Achievement unlocked : " : "Achievement cannot unlock : ") + achievement);
  });
}

// ---------------------------------------------------------------------------------------------
// Cloud files

void ASS_CUSTOM::CloudSave(const std::vector<std::uint8_t>& data, const std::string& file_name,
                           ASS::ResultCallback callback) {
  // Forgets the previous transfer before anything can return, so LastCloudError does not answer
  // with an old error while this one runs or when nobody is signed in.
  lastCloudRequest.reset();
  const std::string user = SignedInUsername();
  if (user.empty()) {
    if (!callback.empty()) callback(false);
    return;
  }
  engine::net::HttpForm form;
  // The bytes are copied by range, so zero bytes inside the file survive and the caller's vector
  // is not needed after the call.
  form.AddFile("file", file_name, std::string(data.begin(), data.end()), "application/octet-stream");
  request("kestrel/upload/cloud/" + user + "/" + game_id + "/" + file_name, std::move(form),
          [this, callback](const KestrelRequest& req) {
            lastCloudRequest = req;
            const std::string body = req.text();
            // A body containing "Error" is a failure even when the request itself succeeded. The
            // search is case-sensitive and matches the word at any position.
            const bool failed = req.error().has_value() || body.find("Error") != std::string::npos;
            if (failed) engine::Log::Warning(req.error().value_or("") + ReplyReason(req));
            if (!callback.empty()) callback(!failed);
          });
}

// Reads a file back. Unlike CloudSave it does not search the body for "Error", because the body is
// the saved file and may contain that word. On failure the callback still gets the reply's body,
// so it must check the flag before using the bytes.
void ASS_CUSTOM::CloudSaveRead(const std::string& file_name, ASS::CloadSaveReadCallback callback) {
  lastCloudRequest.reset();
  const std::string user = SignedInUsername();
  if (user.empty()) {
    if (!callback.empty()) callback(false, {});
    return;
  }
  request("cloud/" + user + "/" + game_id + "/" + file_name, [this, callback](const KestrelRequest& req) {
    lastCloudRequest = req;
    const std::string body = req.text();
    const bool ok = !req.error();
    if (!ok) engine::Log::Warning(req.error().value_or("") + ReplyReason(req));
    if (!callback.empty()) callback(ok, std::vector<std::uint8_t>(body.begin(), body.end()));
  });
}

// nullopt covers three cases: the last transfer had no error, it has not finished, or none was
// started.
std::optional<std::string> ASS_CUSTOM::LastCloudError() const {
  if (!lastCloudRequest) return std::nullopt;
  return lastCloudRequest->error();
}

// ---------------------------------------------------------------------------------------------
// Analytics

void ASS_CUSTOM::ReportBug(const std::string& bug, const std::string& extra) {
  Json body = Json::object();
  // A device without an id still sends its bug report, only without the id member. ReportError, in
  // contrast, sends nothing in that case.
  if (const std::string id = DeviceId(); id != "none") body["id"] = id;
  body["bug"] = bug;
  body["extra"] = extra;
  StoreRequest("/store-api/device/analyze/bug/report", body, [](const KestrelRequest& req) {
    if (!ReplyObject(req)) LogNoJson("bug report", req);
  });
}
void ASS_CUSTOM::ReportBug(const std::string& bug) { ReportBug(bug, "no extra"); }

void ASS_CUSTOM::ReportError(const std::string& error, const std::string& extra) {
  const std::string id = DeviceId();
  if (id == "none") return;
  StoreRequest("/store-api/device/analyze/error/send",
               Json{{"id", id}, {"game", game_id}, {"app", AppText()}, {"error", error}, {"extra", extra}},
               [](const KestrelRequest& req) {
                 // Warning, not error: an error line would be reported again.
                 if (!ReplyObject(req)) engine::Log::Warning("Error sending to server failed " + ReplyReason(req));
               });
}
void ASS_CUSTOM::ReportError(const std::string& error) { ReportError(error, "no extra"); }

// Shared by events and screens: the two differ only in the path, and both send their name as
// "event". The name is captured by copy, as the reply arrives after this call has returned.
void ASS_CUSTOM::Analytics(const std::string& path, const std::string& what, const std::string& extra) {
  Json body = Json::object();
  if (const std::string id = DeviceId(); id != "none") body["id"] = id;
  body["event"] = what;
  body["extra"] = extra;
  body["game"] = game_id;
  body["app"] = AppText();
  StoreRequest(path, body, [what](const KestrelRequest& req) {
    if (!ReplyObject(req)) LogNoJson("report " + what, req);
  });
}

void ASS_CUSTOM::ReportEvent(const std::string& eventname, const std::string& extra) {
  // The status is changed before the event is sent, so reporting an event named Menu also sets the
  // status to the playing prefix followed by " : Menu".
  ChangeStatus(PlayingPrefix() + " : " + eventname);
  Analytics("/store-api/device/analyze/event/send", eventname, extra);
}
void ASS_CUSTOM::ReportEvent(const std::string& eventname) { ReportEvent(eventname, "no extra"); }

void ASS_CUSTOM::ReportScreen(const std::string& screen, const std::string& extra) {
  ChangeStatus(PlayingPrefix() + " : " + screen);
  Analytics("/store-api/device/analyze/screen/send", screen, extra);
}
void ASS_CUSTOM::ReportScreen(const std::string& screen) { ReportScreen(screen, "no extra"); }

// Holds the time at which each text was last admitted. A refused repeat does not move that time,
// so an error that keeps coming is admitted again: a text admitted at 100 is refused until now
// reaches 100 + kReportRepeatSeconds.
bool ASS_CUSTOM::ErrorReportGate::Admit(const std::string& text, double now) {
  std::lock_guard lock(mutex);
  // Forget what is old, so the table stays small in a long run.
  for (auto it = last.begin(); it != last.end();)
    it = now - it->second >= kReportRepeatSeconds ? last.erase(it) : std::next(it);
  if (last.count(text)) return false;
  // A full table refuses new texts until an old entry ages out in the loop above. Running that
  // loop first is what lets the gate open again.
  if (last.size() >= kMaxDistinct) return false;  // an error storm: the first kinds only
  last[text] = now;
  return true;
}

// Seconds from the steady clock, which does not jump when the wall clock is set. Only differences
// between two values mean anything, so each time given to Admit must come from the same clock.
double ASS_CUSTOM::ErrorReportGate::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace Loom::Social
