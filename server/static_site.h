// static_site.h: the game's web build served beside the best score (--web DIR). Every file is read
// once at the start, so a request never touches the disk and nothing outside DIR can ever be served;
// compressible files get a gzip copy made then when the build left none beside them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace scored {

/// The most a site may hold; a bigger folder is refused at the start rather than half served.
inline constexpr std::size_t kMaxSiteFiles = 20'000;
inline constexpr std::size_t kMaxSiteBytes = 512u * 1024 * 1024;

/// The Content-Type for a file name, by its extension; application/octet-stream when unknown.
const char* ContentTypeFor(std::string_view fileName);

/// What an Accept-Encoding field allows (q=0 refuses a coding; "*" stands for any not named).
struct AcceptedCodings {
    bool gzip = false;
    bool brotli = false;
};
AcceptedCodings ParseAcceptEncoding(std::string_view field);

/// True when the If-None-Match field names `etag` (compared weakly, as the field asks) or is "*".
bool NoneMatchHits(std::string_view field, std::string_view etag);

struct SiteRequest {
    /// The target's path, percent-decoded, starting with '/'.
    std::string_view path;
    std::string_view acceptEncoding;
    std::string_view ifNoneMatch;
};

struct SiteAnswer {
    unsigned status = 404;
    /// Points into the site (it lives as long as the site), or at a static text.
    std::string_view body;
    std::vector<std::pair<const char*, std::string>> headers;
};

class StaticSite {
public:
    /// Reads every file under `root` (dot files and links that lead outside it left out); throws
    /// std::runtime_error saying why when the folder cannot be served.
    explicit StaticSite(const std::filesystem::path& root);

    /// The answer to a GET (a HEAD is the same without the body, which the server leaves out).
    SiteAnswer Answer(const SiteRequest& request) const;
    /// True when `path` names a file of the site.
    bool Has(std::string_view path) const;

    std::size_t Files() const { return files.size(); }
    /// Files with a compressed copy, and those whose copy was made here because the build left none.
    std::size_t Compressed() const { return compressed; }
    std::size_t CompressedHere() const { return compressedHere; }
    /// Links left out because they lead outside the folder.
    std::size_t LinksLeftOut() const { return linksLeftOut; }

private:
    struct File {
        const char* type;
        std::string identity, gzip, brotli;  // the last two empty when there is no such copy
        std::string etag;                    // of the identity bytes; each coding adds its suffix
    };
    /// The file a path names ("/" and ".../" name their index.html); nullptr when none, and
    /// `badPath` set when the path tries to climb out or is not a path at all.
    const File* Find(std::string_view path, bool& badPath) const;
    void Add(const std::filesystem::path& file, const std::string& key);

    std::unordered_map<std::string, File> files;  // by path below the root, '/'-separated
    std::size_t bytes = 0;
    std::size_t compressed = 0;
    std::size_t compressedHere = 0;
    std::size_t linksLeftOut = 0;
};

}  // namespace scored
