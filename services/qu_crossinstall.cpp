/*
 * Turns a remote text list into cached promotion videos and shows a randomly picked one on a
 * single shared panel. InitCrossAds queues the text, Update drains the queue, and ParsePass stores
 * the count and starts a Download task for each slot that is out of date. Finished downloads land
 * in the data folder and the preferences, and ShowCrossAds reads its candidates back from there,
 * so the two halves meet only through stored state. Start has to build the panel before anything
 * can be shown.
 */
#include "services/qu_crossinstall.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/http_client.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/random.h"
#include "engine/platform/reachability.h"
#include "engine/platform/settings.h"
#include "engine/render/texture.h"
#include "engine/time/tween.h"
#include "engine/time/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "services/cross_ads_panel.h"

namespace spinsight {

namespace {

// The render target of the panel's video ("CrossTVVertical").
constexpr int kTvWidth = 320;
constexpr int kTvHeight = 180;
constexpr float kRevealSeconds = 0.35f;
constexpr std::size_t kDefaultVideoMaxBytes = std::size_t{16} << 20;
// A log line quotes at most this much of an address or an entry of the remote list.
constexpr std::size_t kQuotedChars = 160;

// Keeps a long remote text from flooding the log: 200 characters come out as the first 160
// followed by "... (200 characters)".
std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedChars) return std::string(text);
  return std::string(text.substr(0, kQuotedChars)) + "... (" + std::to_string(text.size()) +
         " characters)";
}

// Empty parts are kept: "a;;b" gives three parts and an empty text gives one empty part. The views
// point into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A whole decimal number, blanks around it allowed.
bool ParseId(std::string_view text, int& id) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars accepts no leading plus, so one is dropped here: " +12 " reads as 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The end pointer must reach the end of the text, which refuses "12a" where from_chars alone
  // would stop after 12. The error code catches a number too large for int.
  return ec == std::errc() && end == text.data() + text.size();
}

// Why an entry of the list cannot be a record; nothing when it can.
const char* EntryFault(const std::vector<std::string_view>& fields, int& id) {
  if (fields.size() < 4) return "fewer than four fields";
  // The list has no escaping: a "-" inside an address or a name would shift the fields after it.
  if (fields.size() > 4) return "more than four fields (no field may hold \"-\")";
  // A negative ID cannot get through, because "-" separates the fields: "-5-a-b" splits into four
  // fields with an empty first one, which ParseId refuses.
  if (!ParseId(fields[0], id)) return "the ID is not a whole number";
  return nullptr;
}

// The ID of a file this cache writes (cache<ID>.mp4, as CacheFileName spells it).
std::optional<int> CacheFileId(std::string_view name) {
  constexpr std::string_view prefix = "cache", suffix = ".mp4";
  // At least one character must lie between prefix and suffix; "cache.mp4" has exactly their nine
  // characters and is refused.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix))
    return std::nullopt;
  const std::string_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  int id = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  // Spelling the number again refuses names such as "cache007.mp4", which parses as 7 but would be
  // written "cache7.mp4". RemoveUnusedVideos deletes by ID, so without this test a foreign file
  // could make it go for another one.
  if (QUcrossinstall::CacheFileName(id) != name) return std::nullopt;
  return id;
}

}  // namespace

// Answers null while there is no live panel. HasPanel has to run first, since it clears the stale
// pointers before tv and txtShowName are read.
nlohmann::json QUcrossinstall::AutomationState(engine::Scene&) {
  QUcrossinstall* cross = QUcrossinstall::instance;
  if (!cross || !cross->HasPanel()) return nullptr;
  nlohmann::json j;
  j["panel"] = cross->crossAdsPanel->GetNode()->ActiveInHierarchy();
  j["shown"] = cross->tv && cross->tv->ActiveInHierarchy();
  j["name"] = cross->txtShowName ? cross->txtShowName->text : std::string();
  j["id"] = cross->input ? nlohmann::json(cross->input->ID) : nlohmann::json(nullptr);
  j["total"] = cross->CrossAdsTotal();
  j["downloads"] = cross->ActiveDownloads();
  return j;
}

QUcrossinstall::QUcrossinstall() = default;
QUcrossinstall::~QUcrossinstall() = default;

// Clamped on reading as well as on writing, so a stored 50 counts as 20 and a negative number as
// 0. Candidates loops over this many slots.
int QUcrossinstall::CrossAdsTotal() const {
  // Each counted slot is read from the store whenever the panel is shown.
  return std::clamp(Context().prefs->GetInt(CROSS_TOTAL, 0), 0, kMaxPromotions);
}

void QUcrossinstall::SetCrossAdsTotal(int value) {
  Context().prefs->SetInt(CROSS_TOTAL, std::clamp(value, 0, kMaxPromotions));
}

std::string QUcrossinstall::CacheFileName(int id) { return "cache" + std::to_string(id) + ".mp4"; }

std::string QUcrossinstall::VideoCachePath() const {
  return Context().dataFolder->Root().string() + "/cache{0}.mp4";
}

bool QUcrossinstall::CacheExists(int id) const {
  return Context().dataFolder->Exists(CacheFileName(id));
}

// The first instance keeps the role. A later one marks itself and destroys its node, and the mark
// makes Start skip the setup should it still run.
void QUcrossinstall::Created() {
  if (instance && instance != this) {
    isDuplicate_ = true;
    GetNode()->Destroy();
    return;
  }
  instance = this;
}

// The test keeps a destroyed duplicate from clearing the pointer to the instance in use.
void QUcrossinstall::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void QUcrossinstall::Start() {
  if (isDuplicate_) return;
  // A video replaced while the panel still showed it was kept in the last run.
  RemoveUnusedVideos();
  videoPlayer = GetNode()->GetComponent<engine::VideoPlayer>();
  if (!videoPlayer) videoPlayer = GetNode()->AddComponent<engine::VideoPlayer>();
  // The player draws into this texture and the panel's RawImage is given the same one, which is
  // how the video reaches the screen.
  renderTexture_ = engine::Texture::Solid(kTvWidth, kTvHeight, 0, 0, 0);
  videoPlayer->isLooping = true;
  videoPlayer->audioOutputMode = engine::VideoAudioOutputMode::AudioSource;
  videoPlayer->targetTexture = renderTexture_;

  // From here on a missing piece ends the setup early and leaves crossAdsPanel null, so HasPanel
  // answers false and the show, reveal and hide methods do nothing to a panel.
  engine::ResourceLoader* resources = Context().resources;
  if (!resources) return;
  engine::Node* canvas = resources->Instantiate(canvasTemplate, GetNode());
  if (!canvas) return;
  engine::Node* panel = resources->Instantiate(panelTemplate, canvas);
  crossAdsPanel = panel ? panel->GetComponent<CrossAdsPanel>() : nullptr;
  if (!crossAdsPanel) {
    Context().log->Error("cross ads: " + panelTemplate + " has no CrossAdsPanel at its root");
    return;
  }
  Context().log->Info("Cross ads panel created");
  panelLiveness_ = crossAdsPanel->Liveness();
  tv = crossAdsPanel->tv;
  txtShowName = crossAdsPanel->txtShowName;
  obcrossinstall = crossAdsPanel->obcrossinstall;
  if (tv) {
    tvcg = tv->GetComponent<engine::CanvasGroup>();
    if (auto* screen = tv->GetComponent<engine::RawImage>()) {
      screen->texture = renderTexture_;
      if (auto* rect = screen->GetRectTransform())
        rect->SetSize({static_cast<float>(kTvWidth), static_cast<float>(kTvHeight)});
    }
    // Zero scale and zero alpha are the values from which Reveal animates.
    tv->SetLocalScale({0, 0, 0});
    if (tvcg) tvcg->alpha = 0;
  }
  HideAds();
}

bool QUcrossinstall::HasPanel() {
  // The weak handle is tested before IsDestroyed is called, because the raw pointer may already
  // dangle once the screen that held the panel is gone.
  if (crossAdsPanel && !panelLiveness_.expired() && !crossAdsPanel->IsDestroyed()) return true;
  crossAdsPanel = nullptr;
  tv = obcrossinstall = nullptr;
  tvcg = nullptr;
  txtShowName = nullptr;
  return false;
}

void QUcrossinstall::Update() { ExecuteOnMainThread.Drain(); }

// The text is moved into the queued call and parsed when Update next drains the queue, so
// listCrossInfo does not change during this call.
void QUcrossinstall::InitCrossAds(std::string item) {
  Context().log->Info("InitCrossAds");
  ExecuteOnMainThread.Enqueue([this, item = std::move(item)] { ParsePass(item); });
}

// An empty text leaves the previous list, count and videos as they are. Otherwise entries are
// split at ";" and their fields at "-", the first field being the ID.
void QUcrossinstall::ParsePass(const std::string& item) {
  if (item.empty()) return;
  listCrossInfo.clear();
  std::vector<std::string_view> entries = Split(item, ';');
  if (entries.size() > static_cast<std::size_t>(kMaxPromotions)) {
    Context().log->Info("cross ads: the list has " + std::to_string(entries.size()) +
                        " entries, dropped " + std::to_string(entries.size() - kMaxPromotions) +
                        " after the first " + std::to_string(kMaxPromotions));
    // Cut before parsing, so a fault in a dropped entry does not matter: of 23 entries, 3 go and
    // only the first 20 are checked.
    entries.resize(kMaxPromotions);
  }
  for (std::string_view entry : entries) {
    const auto fields = Split(entry, '-');
    int id = 0;
    if (const char* fault = EntryFault(fields, id)) {
      // Nothing of this list is trusted further: no total, no download.
      Context().log->Error("cross ads: bad entry \"" + Quoted(entry) + "\": " + fault);
      return;
    }
    listCrossInfo.emplace_back(id, std::string(fields[1]), std::string(fields[2]),
                               std::string(fields[3]));
  }
  if (!listCrossInfo.empty()) SetCrossAdsTotal(static_cast<int>(listCrossInfo.size()));
  for (std::size_t i = 0; i < listCrossInfo.size(); ++i) {
    const AdsInfor& record = listCrossInfo[i];
    const int slot = static_cast<int>(i);
    const auto stored = LoadSlot(slot);
    // The ID alone identifies a promotion: while it matches the stored one and the video file is
    // there, the slot is left untouched.
    if (stored && stored->ID == record.ID && CacheExists(record.ID)) continue;
    // The old file stays until a complete new one replaces it.
    GetScene()->Tasks().Start(this, Download(record, slot));
  }
  // A pass that finds every slot current starts no download whose end would do the clean-up, so it
  // is done here.
  if (activeDownloads_ == 0) RemoveUnusedVideos();
}

// An empty text means that the slot holds nothing and is no error. A text that FromJson cannot
// read also gives nothing, but is logged unless the caller asks for silence, as RemoveUnusedVideos
// does.
std::optional<AdsInfor> QUcrossinstall::LoadSlot(int slot, bool logUnreadable) const {
  const std::string text = Context().prefs->GetString(CROSS_INFO + std::to_string(slot), "");
  if (text.empty()) return std::nullopt;
  auto record = AdsInfor::FromJson(text);
  if (!record && logUnreadable) Context().log->Error("cant load Ads infor");
  return record;
}

// The record is taken by value because the coroutine outlives the loop in ParsePass, and a later
// pass clears listCrossInfo while this one may still be waiting for a frame.
engine::Task QUcrossinstall::Download(AdsInfor record, int slot) {
  if (record.videoUrl.empty()) co_return;
  // Ended by hand when the download is done; a download dropped with this component only
  // stops counting.
  struct Counted {
    int& count;
    bool isCounted = true;
    explicit Counted(int& c) : count(c) { ++count; }
    ~Counted() { End(); }
    // Works once only: Download calls it by hand, and the destructor's later call must not count
    // down a second time.
    void End() {
      if (isCounted) --count;
      isCounted = false;
    }
  } counted(activeDownloads_);

  const engine::Settings* settings = Context().settings;
  engine::HttpOptions options;
  const std::int32_t maxBytes = settings->GetInt(
      "QUcrossinstall.videoMaxBytes", static_cast<std::int32_t>(kDefaultVideoMaxBytes));
  // A negative setting must not turn into a huge cap.
  options.maxBytes = maxBytes > 0 ? static_cast<std::size_t>(maxBytes) : kDefaultVideoMaxBytes;
  options.totalTimeoutSeconds = settings->GetFloat(
      "QUcrossinstall.downloadTimeoutSeconds", static_cast<float>(options.totalTimeoutSeconds));
  // Connecting may not take longer than the whole transfer: a total of 5 seconds pulls a longer
  // connect limit down to 5.
  options.connectTimeoutSeconds =
      std::min(options.connectTimeoutSeconds, options.totalTimeoutSeconds);
  // The world's client is polled by its frame step.
  engine::HttpClient& http = *Context().http;
  const engine::HttpClient::Request request = http.Get(record.videoUrl, {}, options);
  // Destroyed with this component, the download stops the transfer too.
  struct CancelUnlessDone {
    engine::HttpClient& client;
    const engine::HttpClient::Request& request;
    // Locals are destroyed in reverse order, so the request declared above is still alive when
    // this guard asks whether it is done.
    ~CancelUnlessDone() {
      if (!request.IsDone()) client.Cancel(request);
    }
  } const cancel{http, request};
  Context().log->Info("Downloading!" + Quoted(record.videoUrl));
  while (!request.IsDone()) co_await engine::NextFrame();

  SaveDownload(record, slot, request.Response());
  // Has to come before the test for zero; otherwise this download would still count itself and the
  // clean-up would not run.
  counted.End();
  // The pass's last download clears out what the slots no longer hold.
  if (activeDownloads_ == 0) RemoveUnusedVideos();
}

void QUcrossinstall::SaveDownload(const AdsInfor& record, int slot,
                                  const engine::HttpResponse& response) {
  if (!response.IsSuccess()) {
    // Too large, cut off, timed out, refused or an error status: the slot keeps what it had.
    Context().log->Info("download error" + Quoted(response.errorText));
    return;
  }
  // Written beside the cache file and renamed over it once complete.
  if (!Context().dataFolder->WriteFile(CacheFileName(record.ID), response.body)) {
    Context().log->Info("download error: cannot write " + CacheFileName(record.ID));
    return;
  }
  // Comes last, so that each early return above leaves the slot naming its earlier record instead
  // of a video that was not stored.
  Context().prefs->SetString(CROSS_INFO + std::to_string(slot), record.ToJson());
  Context().log->Info("File Saved!");
}

// Collects the IDs still in use, then deletes the cache files with other IDs. Files whose names
// CacheFileId does not recognise are left alone.
void QUcrossinstall::RemoveUnusedVideos() {
  // Without this, every promotion the list ever named would stay on the player's disk.
  const engine::DataFolder* folder = Context().dataFolder;
  if (!folder->IsUsable()) return;
  std::set<int> used;
  // A listed promotion may not have reached its slot yet, so its file is kept on the word of the
  // list alone.
  for (const AdsInfor& listed : listCrossInfo) used.insert(listed.ID);
  // Slots beyond the stored count are kept too: a list that grows again finds them in place.
  for (int slot = 0; slot < kMaxPromotions; ++slot)
    if (const auto stored = LoadSlot(slot, false)) used.insert(stored->ID);
  // ShowCrossAds sets input as soon as it picks, so the video is also kept during the delay before
  // Reveal.
  if (input) used.insert(input->ID);

  // The IDs are gathered first and the files removed after the scan, because it is unspecified
  // whether a running directory_iterator notices files deleted under it.
  std::vector<int> unused;
  // With an error code, a folder that cannot be opened or read further ends the loop instead of
  // throwing; the files found until then are still removed.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder->Root(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const auto id = CacheFileId(it->path().filename().string());
    if (id && !used.contains(*id)) unused.push_back(*id);
  }
  int removed = 0;
  for (const int id : unused) removed += folder->Remove(CacheFileName(id)) ? 1 : 0;
  if (removed > 0)
    Context().log->Info("cross ads: removed " + std::to_string(removed) + " unused videos");
}

// Reads the stored slots and not listCrossInfo, so videos from an earlier run can be shown before
// a new list arrives. A slot whose new video is still on its way offers its older record, as long
// as that file exists.
std::vector<AdsInfor> QUcrossinstall::Candidates() const {
  std::vector<AdsInfor> candidates;
  const int total = CrossAdsTotal();
  for (int slot = 0; slot < total; ++slot)
    if (auto record = LoadSlot(slot); record && CacheExists(record->ID))
      candidates.push_back(std::move(*record));
  return candidates;
}

// Moves the panel into the container, resets it to the hidden state and, if a cached promotion
// exists, has Reveal run after the delay. With no candidate the panel node is active but the video
// screen stays at zero scale, and input keeps the earlier pick.
void QUcrossinstall::ShowCrossAds(engine::Node* containter, float delay) {
  if (!containter) return;
  containter->SetAsLastSibling();
  if (!HasPanel() || !tv) return;
  // This method runs on each show, while one handler is enough for the panel's whole life; adding
  // it every time could open the link several times per tap.
  if (!isClickRegistered_) {
    crossAdsPanel->OnClickCross.Add(*this, [this] { LoadLinkGame(); });
    isClickRegistered_ = true;
  }
  engine::Node* panel = crossAdsPanel->GetNode();
  panel->SetParent(containter, false);
  panel->SetLocalPosition({0, 0, 0});
  panel->SetLocalEulerAngles({0, 0, 0});
  // An earlier Reveal may have left the screen at full scale and alpha, so each show starts again
  // from hidden.
  tv->SetLocalScale({0, 0, 0});
  if (tvcg) tvcg->alpha = 0;
  tv->SetLocalPosition({0, 0, 0});
  panel->SetActive(true);

  const std::vector<AdsInfor> candidates = Candidates();
  if (candidates.empty()) return;

  // The result is used as an index, so the upper bound must be exclusive: three candidates need 0,
  // 1 or 2.
  const int pick = Context().random->Range(0, static_cast<int>(candidates.size()));
  // Copied out of the local list, because Reveal and LoadLinkGame use it after this method has
  // returned.
  input = candidates[static_cast<std::size_t>(pick)];
  if (!CacheExists(input->ID)) return;
  if (videoPlayer)
    videoPlayer->url = Context().dataFolder->Path(CacheFileName(input->ID)).string();
  GetScene()->Tweens().Timer(delay).SetOwner(this).OnComplete([this] { Reveal(); });
}

void QUcrossinstall::Reveal() {
  // Asked again because the screen holding the panel may have been destroyed during the delay.
  if (!HasPanel()) return;
  if (obcrossinstall) {
    obcrossinstall->SetActive(true);
    obcrossinstall->SetLocalScale({1, 1, 1});
  }
  if (!tv) return;
  tv->SetActive(true);
  engine::TweenManager& tweens = GetScene()->Tweens();
  engine::Tween& scaleIn = tweens.Scale(tv, {1, 1, 1}, kRevealSeconds);
  // Without an authored curve the tween keeps the ease it was created with.
  if (crossAdsPanel && !crossAdsPanel->curveIn.IsEmpty()) scaleIn.SetEase(crossAdsPanel->curveIn);
  if (tvcg) tweens.Fade(tvcg, 1, kRevealSeconds).SetEase(engine::Ease::InQuad);
  if (videoPlayer) videoPlayer->Play();
  // Also replaces the offline text that LoadLinkGame may have put on this label.
  if (txtShowName) txtShowName->SetLiteral(input ? input->NameGame : std::string());
}

// Only switches nodes off: input stays set, and the panel stays in its container until the next
// show moves it.
void QUcrossinstall::HideAds() {
  if (!HasPanel()) return;
  crossAdsPanel->GetNode()->SetActive(false);
  if (tv) tv->SetActive(false);
  if (obcrossinstall) obcrossinstall->SetActive(false);
}

void QUcrossinstall::LoadLinkGame() {
  // Before the first reveal there is nothing to open.
  if (!input) return;
  // The address is opened only with a network. Offline, the tap is answered by a text on the name
  // label, provided the panel is still there.
  if (Context().reachability->IsReachable()) Context().links->Open(input->GameUrl, Context().log);
  else if (HasPanel() && txtShowName)
    txtShowName->SetKey("crossads.offline");
}

// The operations are bound by these strings, so renaming one breaks the data that refers to it
// although the code still compiles.
SPINSIGHT_REGISTER_KIND(QUcrossinstall) {
  kind.Field("canvasTemplate", &QUcrossinstall::canvasTemplate)
      .Field("panelTemplate", &QUcrossinstall::panelTemplate)
      .Operation("HideAds", &QUcrossinstall::HideAds)
      .Operation("LoadLinkGame", &QUcrossinstall::LoadLinkGame);
}

}  // namespace spinsight
