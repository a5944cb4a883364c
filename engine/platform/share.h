// The share sheet: hands text and a file (a screenshot) to another application.
//
// The desktop has no share sheet, so it keeps what would have been shared where a player or
// a test can look: "<data folder>/shared/share-<n>.txt" holds the text exactly, and the file
// is copied beside it as "share-<n>-<its name>". Each share is logged.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/service_slot.h"

namespace engine {

struct ShareRequest {
  std::string text;
  std::string filePath;  // empty: text only
  std::string subject;
  std::string url;
  std::string mimeType;  // "image/png", "text/plain"
  std::string chooserTitle;
};

class IShareSheet {
 public:
  virtual ~IShareSheet() = default;
  // True when the request was handed on. A missing file is logged and gives false.
  virtual bool Share(const ShareRequest& request) = 0;
};

class DesktopShareSheet final : public IShareSheet {
 public:
  bool Share(const ShareRequest& request) override;
};

class TestShareSheet final : public IShareSheet {
 public:
  bool Share(const ShareRequest& request) override {
    requests.push_back(request);
    return true;
  }
  std::vector<ShareRequest> requests;
};

class ShareSheet {
 public:
  static IShareSheet& Get();
  static void Use(std::unique_ptr<IShareSheet> impl);  // nullptr: the desktop one again

  static bool Share(std::string text, std::string filePath, std::string subject, std::string url,
                    std::string mimeType, std::string chooserTitle) {
    return Get().Share({std::move(text), std::move(filePath), std::move(subject), std::move(url),
                        std::move(mimeType), std::move(chooserTitle)});
  }
};

}  // namespace engine
