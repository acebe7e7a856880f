#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/component.h"
#include "engine/time/task.h"
#include "services/action_queue.h"
#include "services/ads_infor.h"

namespace engine {
class CanvasGroup;
class HttpClient;
struct HttpResponse;
class Node;
class Text;
class Texture;
class VideoPlayer;
}  // namespace engine

namespace spinsight {

class CrossAdsPanel;

// The cross-promotion: parses the remote list of the maker's games, downloads each one's
// video once into the data folder (cache<ID>.mp4), remembers in the preferences which record
// each slot holds, and shows one cached promotion on the one panel, moved into whichever
// screen asks for it.
class QUcrossinstall : public engine::Component {
  SPINSIGHT_KIND(QUcrossinstall)
 public:
  QUcrossinstall();
  ~QUcrossinstall() override;

  static inline QUcrossinstall* instance = nullptr;
  static constexpr const char* CROSS_INFO = "adsInfor";
  static constexpr const char* CROSS_TOTAL = "CROSS_TOTAL";
  // The most promotions one list may carry and the slots that can hold them: each is a video
  // download and a preferences slot, so a longer list is cut and a larger stored count clamped.
  static constexpr int kMaxPromotions = 20;

  engine::VideoPlayer* videoPlayer = nullptr;
  engine::Node* tv = nullptr;
  engine::Node* obcrossinstall = nullptr;
  engine::CanvasGroup* tvcg = nullptr;
  CrossAdsPanel* crossAdsPanel = nullptr;
  ActionQueue ExecuteOnMainThread;
  engine::Text* txtShowName = nullptr;
  // The promotion on the panel; nothing until one has been revealed.
  std::optional<AdsInfor> input;
  std::vector<AdsInfor> listCrossInfo;

  // Authored: the templates cloned before the first frame.
  std::string canvasTemplate = "Scenes/cross_ads_canvas";
  std::string panelTemplate = "Scenes/cross_ads";

  [[nodiscard]] int CrossAdsTotal() const;
  void SetCrossAdsTotal(int value);
  // The data folder followed by "/cache{0}.mp4"; {0} stands for a record's ID.
  [[nodiscard]] std::string VideoCachePath() const;
  // The cache file of one ID, relative to the data folder.
  [[nodiscard]] static std::string CacheFileName(int id);

  void InitCrossAds(std::string item);
  void ShowCrossAds(engine::Node* containter, float delay);
  void HideAds();
  void LoadLinkGame();

  // The render target of the panel's video.
  [[nodiscard]] const std::shared_ptr<engine::Texture>& RenderTexture() const noexcept {
    return renderTexture_;
  }
  // The panel lives in whichever screen showed it last and dies with that screen; once it is
  // gone this forgets it and the pointers into it, and answers false.
  bool HasPanel();
  // Downloads still running.
  [[nodiscard]] int ActiveDownloads() const noexcept { return activeDownloads_; }

 protected:
  void Created() override;
  void Start() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  void ParsePass(const std::string& item);
  [[nodiscard]] std::optional<AdsInfor> LoadSlot(int slot, bool logUnreadable = true) const;
  [[nodiscard]] bool CacheExists(int id) const;
  engine::Task Download(AdsInfor record, int slot);
  // Writes a completed download's video and then its slot.
  void SaveDownload(const AdsInfor& record, int slot, const engine::HttpResponse& response);
  // Removes every cache<ID>.mp4 that no list entry, stored slot or the panel refers to.
  void RemoveUnusedVideos();
  void Reveal();
  void Info(std::string_view line) const;
  void Error(std::string_view line) const;

  std::shared_ptr<engine::Texture> renderTexture_;
  std::weak_ptr<const void> panelLiveness_;
  std::unique_ptr<engine::HttpClient> http_;
  int activeDownloads_ = 0;
  bool isClickRegistered_ = false;
  bool isDuplicate_ = false;
};

}  // namespace spinsight
