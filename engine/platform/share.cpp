/*
 * Stands in for a share sheet by writing each request into the "shared" folder under the next free
 * number. The attached file is copied first and the text written after it, and the result is true
 * only if both steps worked. A failed attachment does not stop the text from being kept.
 */
#include "engine/platform/share.h"

#include <filesystem>

#include "engine/log/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace engine {
namespace fs = std::filesystem;

bool DesktopShareSheet::Share(const ShareRequest& request) {
  fs::path folder = DataFolder::Path() / "shared";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Share: cannot create '" + folder.string() + "': " + ec.message());
    return false;
  }
  // The first free number, so the files read in the order they were shared.
  int n = 1;
  while (Files::Exists(folder / ("share-" + std::to_string(n) + ".txt"))) ++n;
  // Only the .txt marks a number as taken: with share-1.txt and share-2.txt present, this share is
  // number 3.
  std::string base = "share-" + std::to_string(n);

  bool ok = true;
  std::string copied;
  if (!request.filePath.empty()) {
    fs::path source = request.filePath;
    if (!Files::Exists(source)) {
      Log::Error("Share: the file to share '" + request.filePath + "' does not exist");
      ok = false;
    } else {
      // Only the last path component is used, and it is cleaned before it joins the target name.
      fs::path target = folder / (base + "-" + Files::SafeFileName(source.filename().string(), "file"));
      ok = Files::Copy(source, target);
      if (ok) copied = target.string();
    }
  }
  fs::path textFile = folder / (base + ".txt");
  // The write stands left of && so that it runs even when the attachment failed; the earlier
  // failure still decides the result.
  ok = Files::WriteAllText(textFile, request.text) && ok;
  Log::Info("Share (desktop stand-in, no share sheet): subject '" + request.subject + "', chooser '" +
            request.chooserTitle + "', type '" + request.mimeType + "', address '" + request.url +
            "', text in '" + textFile.string() + "'" +
            (copied.empty() ? std::string() : ", file in '" + copied + "'"));
  return ok;
}

namespace {
ServiceSlot<IShareSheet, DesktopShareSheet>& Slot() {
  static ServiceSlot<IShareSheet, DesktopShareSheet> slot;
  return slot;
}
}  // namespace

IShareSheet& ShareSheet::Get() { return Slot().Get(); }
void ShareSheet::Use(std::unique_ptr<IShareSheet> impl) { Slot().Use(std::move(impl)); }

}  // namespace engine
