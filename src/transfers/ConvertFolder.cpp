/*
 * Converts each source file that FindSourceFiles finds in a folder into the target folder, one
 * file after another, and reports each file to the folder's delegate. ConvertOne wraps the
 * delegate in TFileProgress so the converter sees a plain IProgress, and sorts each file's end
 * into an outcome. ConvertFolder tallies those outcomes: a refused file is counted and passed
 * over, while a failure or a cancel ends the whole run. The first error seen stays in the result.
 */
#include "transfers/ConvertFolder.h"

#include <filesystem>
#include <vector>

namespace ombrelia {
namespace {

namespace fs = std::filesystem;

// The delegate of one file: the folder's delegate, as a plain IProgress.
class TFileProgress : public IProgress {
public:
  // With a null outer delegate, every call does nothing and Cancelled is false.
  explicit TFileProgress(IConvertProgress* outer) : m_Outer(outer) {}
  void Begin(int64_t total) override {
    if (m_Outer) m_Outer->Begin(total);
  }
  void Step(int64_t done, int64_t total) override {
    if (m_Outer) m_Outer->Step(done, total);
  }
  void End() override {
    if (m_Outer) m_Outer->End();
  }
  bool Cancelled() override { return m_Outer && m_Outer->Cancelled(); }

private:
  IConvertProgress* m_Outer;
};

// After Refused the run goes on with the next file; after Failed or Cancelled the run stops.
enum class TFileOutcome { Converted, Refused, Failed, Cancelled };

TFileOutcome ConvertOne(const std::string& source, const std::string& target, const TConvertOptions& options,
                        IConvertProgress* progress, TTransferResult& file) {
  TFileProgress fileProgress(progress);
  file.path = target;
  try {
    if (!ConvertFile(source, target, options.password, options.kind, CompressionFlag(options.compression),
                     options.settings, &fileProgress)) {
      // Gone since the folder was listed, or a target that cannot be made:
      // the next file follows.
      file.error = MissingSourceOrTargetError(source, target);
      return TFileOutcome::Refused;
    }
  } catch (const ECancelled&) {
    SetCancelled(file, target);
    return TFileOutcome::Cancelled;
  } catch (const ENotALibrary& e) {
    file.error = e.what();
    return TFileOutcome::Refused;
  } catch (const std::exception& e) {
    file.error = source + ": " + e.what();
    return TFileOutcome::Failed;
  }
  file.ok = true;
  return TFileOutcome::Converted;
}

}  // namespace

TTransferResult ConvertFolder(const std::string& sourceDir, const std::string& targetDir,
                              const TConvertOptions& options, IConvertProgress* progress) {
  TTransferResult r;
  std::error_code ec;
  if (!fs::is_directory(sourceDir, ec)) {
    r.message = msg::kNeedSourceFolder;
    r.error = sourceDir + ": no such folder";
    return r;
  }
  if (!fs::is_directory(targetDir, ec)) {
    r.message = msg::kNeedTargetFolder;
    r.error = targetDir + ": no such folder";
    return r;
  }
  const std::vector<std::string> sources = FindSourceFiles(sourceDir, options.kind);
  const int count = int(sources.size());
  for (int i = 0; i < count; ++i) {
    // This is checked before each file, so a cancel between files stops before the next BeginFile.
    if (progress && progress->Cancelled()) {
      SetCancelled(r, targetDir);
      return r;
    }
    const std::string& source = sources[size_t(i)];
    const std::string target = ConvertTargetName(targetDir, source, options.kind);
    if (progress) progress->BeginFile(source, target, i + 1, count);
    TTransferResult file;
    const TFileOutcome outcome = ConvertOne(source, target, options, progress, file);
    if (progress) progress->EndFile(source, file);
    switch (outcome) {
      case TFileOutcome::Converted: ++r.done; break;
      case TFileOutcome::Cancelled: SetCancelled(r, targetDir); return r;
      case TFileOutcome::Refused:
      case TFileOutcome::Failed:
        ++r.failed;
        if (r.error.empty()) r.error = file.error;
        // For example, with five files where the third throws, done is 2 and failed is 1, and
        // files four and five are never tried.
        if (outcome == TFileOutcome::Failed) return r;
        break;
    }
  }
  r.ok = r.failed == 0;
  // When any file was refused or failed, ok stays false and no message is set here.
  if (r.ok) r.message = msg::kConvertOk;
  return r;
}

}  // namespace ombrelia
