#include "OutputFiles.h"

#include "model/FileSystem.h"
#include "model/RomImage.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace gauntry::cli {

namespace {

// The real file system, except that the safe save's final rename is only noted: the renames
// happen together once every file of the set is on disk.
class TDeferredRenames : public TFileSystem {
public:
    struct TRename {
        std::string from;
        std::string to;
    };
    std::vector<TRename> pending;

    int Rename(const std::string& from, const std::string& to) override {
        pending.push_back({from, to});
        return 0;
    }
    // Nothing is renamed yet; the folders are synced once all renames are done.
    int SyncFolder(const std::string&) override { return 0; }

    void DiscardAll() {
        for (const TRename& rename : pending)
            TFileSystem::Remove(rename.from);
        pending.clear();
    }
};


} // namespace

void TOutputFiles::Add(std::string path, TRomImage content) {
    files_.push_back({std::move(path), std::move(content)});
}

void TOutputFiles::WriteAll() {
    // One file is all or nothing by itself: the core's save as it is, folder sync and all.
    if (files_.size() == 1) {
        files_.front().content.SaveToFile(files_.front().path);
        files_.clear();
        return;
    }
    TDeferredRenames deferred;
    for (const TFile& file : files_) {
        try {
            file.content.SaveToFile(file.path, deferred);
        } catch (...) {
            deferred.DiscardAll(); // the failed save has removed its own temporary file
            throw;
        }
    }
    for (std::size_t i = 0; i < deferred.pending.size(); ++i) {
        const auto& rename = deferred.pending[i];
        errno = 0;
        if (SystemFileSystem().Rename(rename.from, rename.to) != 0) {
            const int error = errno ? errno : EIO;
            std::string reason =
                "cannot replace the file with the new content: " + DescribeSystemError(error);
            for (std::size_t done = 0; done < i; ++done)
                reason += std::string(done ? ", " : "; already written: ") + "\"" +
                          files_[done].path + "\"";
            for (std::size_t left = i; left < deferred.pending.size(); ++left)
                SystemFileSystem().Remove(deferred.pending[left].from);
            throw TRomError("Cannot save", files_[i].path, reason);
        }
    }
    // Makes the renames durable: once per folder, after all of them.
    std::vector<std::string> folders;
    for (const auto& rename : deferred.pending) {
        const std::string folder = fs::u8path(rename.to).parent_path().u8string();
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string& folder : folders)
        (void)SystemFileSystem().SyncFolder(folder);
    files_.clear();
}

} // namespace gauntry::cli
