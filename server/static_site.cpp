// static_site.cpp: the site read into memory, its files found by a path that can only name them.
#include "static_site.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace scored {

namespace {

constexpr int kGzipLevel = 6;  // near level 9's size on the game's code at a third of its time
// Below this size no gzip form is made at load; gzip's own header and trailer (18 bytes) eat much
// of what a tiny file could save.
constexpr std::size_t kSmallestWorthCompressing = 256;
constexpr const char* kSiteText = "text/plain; charset=utf-8";

// One row of the type table. The extension keeps its dot and is written in lower case, because
// TypeEntry lowers only the file name's side before it compares.
struct TypeOf {
    std::string_view extension;
    const char* type;
    // Governs only the gzip made at load; a .gz or .br copy left by the build is used whatever
    // this says.
    bool compressible;
};

constexpr std::array kTypes{
    TypeOf{".html", "text/html; charset=utf-8", true},
    TypeOf{".htm", "text/html; charset=utf-8", true},
    TypeOf{".js", "application/javascript", true},
    TypeOf{".mjs", "application/javascript", true},
    TypeOf{".wasm", "application/wasm", true},
    TypeOf{".json", "application/json", true},
    TypeOf{".map", "application/json", true},
    TypeOf{".webmanifest", "application/manifest+json", true},
    TypeOf{".css", "text/css; charset=utf-8", true},
    TypeOf{".txt", "text/plain; charset=utf-8", true},
    TypeOf{".svg", "image/svg+xml", true},
    TypeOf{".png", "image/png", false},
    TypeOf{".jpg", "image/jpeg", false},
    TypeOf{".jpeg", "image/jpeg", false},
    TypeOf{".webp", "image/webp", false},
    TypeOf{".ico", "image/x-icon", true},
    TypeOf{".ogg", "audio/ogg", false},
    TypeOf{".wav", "audio/wav", true},
    TypeOf{".mp3", "audio/mpeg", false},
    TypeOf{".ttf", "font/ttf", true},
    TypeOf{".otf", "font/otf", true},
    TypeOf{".woff", "font/woff", false},
    TypeOf{".woff2", "font/woff2", false},
    TypeOf{".data", "application/octet-stream", true},  // the packed assets: JSON among the images
};
constexpr const char* kUnknownType = "application/octet-stream";

// Looks up by the last dot, so "game.min.JS" gives ".js". Null means no dot or an unlisted
// extension; callers then fall back to kUnknownType and make no gzip.
const TypeOf* TypeEntry(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    std::string extension(fileName.substr(dot));
    // tolower is undefined for negative values, so each char passes through unsigned char first; a
    // UTF-8 name may hold such bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const TypeOf& entry : kTypes)
        if (entry.extension == extension) return &entry;
    return nullptr;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first: std::equal reads as many chars from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

/// Splits a comma-separated field into its trimmed, non-empty elements.
std::vector<std::string_view> Elements(std::string_view field)
{
    // The elements are views into the field's own text, so they must not outlive it. "gzip, , br"
    // gives "gzip" and "br".
    std::vector<std::string_view> out;
    while (!field.empty()) {
        const auto comma = field.find(',');
        const auto element = Trim(field.substr(0, comma));
        if (!element.empty()) out.push_back(element);
        if (comma == std::string_view::npos) break;
        field.remove_prefix(comma + 1);
    }
    return out;
}

std::string ReadWhole(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("--web: cannot read " + file.string());
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit on the output stream only; it is
    // therefore read as an empty string and not refused.
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("--web: cannot read " + file.string());
    return text.str();
}

// Compresses in one call into a buffer sized beforehand. An empty result means failure, which the
// caller treats as having no gzip form.
std::string Gzip(const std::string& bytes)
{
    z_stream stream{};
    // 15 asks for the full 32 KiB window, and the added 16 for a gzip wrapper in place of zlib's,
    // as "Content-Encoding: gzip" needs.
    if (deflateInit2(&stream, kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to reach
    // Z_STREAM_END; the string is then cut to what was written.
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

// Tags a file by content alone: the first 16 bytes of its SHA-256 as 32 hex digits. Unchanged
// bytes keep their tag over a restart, so browsers' cached copies stay valid.
std::string Fingerprint(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("--web: no SHA-256 to tag the files with");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < 16 && i < length; ++i) {
        // High half first: the byte 0xa7 becomes "a7".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

/// True when `path` (made canonical) lies inside `root` (canonical).
bool Inside(const std::filesystem::path& root, const std::filesystem::path& path)
{
    // Works on the text of the paths, hence the need for canonical ones. With root /srv/site,
    // /srv/site/a/b.js becomes a/b.js, while /srv/other/x becomes ../other/x and is refused by its
    // first part.
    const auto relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

/// A copy the build left beside `file` (X.gz, X.br), when it is a file inside the root no older than X.
std::string CopyBeside(const std::filesystem::path& root, const std::filesystem::path& file, const char* suffix)
{
    std::filesystem::path copy = file;
    copy += suffix;
    std::error_code ec;
    // Resolves links before the check below, so a copy that is a link leading out of the root is
    // not read. A missing copy, the common case, ends up here as an error and gives an empty
    // string.
    const auto canonical = std::filesystem::canonical(copy, ec);
    if (ec || !Inside(root, canonical) || !std::filesystem::is_regular_file(canonical, ec)) return {};
    const auto copyTime = std::filesystem::last_write_time(canonical, ec);
    // The last test of ec catches a failure to read the file's own time, which the comparison
    // alone would let through. Equal times count as fresh.
    if (ec || copyTime < std::filesystem::last_write_time(file, ec) || ec) return {};  // stale: X changed since
    return ReadWhole(canonical);
}

void AddCrossOriginIsolation(std::vector<std::pair<const char*, std::string>>& headers)
{
    // The game's threads need a cross-origin isolated page; every site answer says so.
    headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
    headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
    // Browsers then hold to the declared type without guessing from the bytes, so a wrong row in
    // kTypes shows up as a script or style that is refused.
    headers.emplace_back("X-Content-Type-Options", "nosniff");
}

}  // namespace

const char* ContentTypeFor(std::string_view fileName)
{
    const TypeOf* entry = TypeEntry(fileName);
    return entry ? entry->type : kUnknownType;
}

// Reports which of the two codings the client takes. An empty field allows neither, which leaves
// the plain file.
AcceptedCodings ParseAcceptEncoding(std::string_view field)
{
    bool gzipNamed = false, brotliNamed = false, anyAllowed = false;
    AcceptedCodings out;
    for (const auto element : Elements(field)) {
        const auto semicolon = element.find(';');
        const auto coding = Trim(element.substr(0, semicolon));
        bool allowed = true;
        if (semicolon != std::string_view::npos) {
            // Only the weight matters here, and only whether it is zero: "q=0", "q=0.0", "q=0.000".
            auto parameters = Trim(element.substr(semicolon + 1));
            if (parameters.size() >= 2 && (parameters[0] == 'q' || parameters[0] == 'Q') && parameters[1] == '=') {
                const auto weight = Trim(parameters.substr(2));
                // A weight made only of zeros and dots refuses the coding; "0.5" holds a 5 and so
                // allows it. Weights are not ranked against each other.
                allowed = !(weight.size() >= 1 && weight[0] == '0' &&
                            weight.find_first_not_of("0.", 0) == std::string_view::npos);
            }
        }
        if (EqualsIgnoringCase(coding, "gzip") || EqualsIgnoringCase(coding, "x-gzip")) {
            gzipNamed = true;
            out.gzip = allowed;
        } else if (EqualsIgnoringCase(coding, "br")) {
            brotliNamed = true;
            out.brotli = allowed;
        } else if (coding == "*") {
            anyAllowed = allowed;
        }
    }
    // The wildcard speaks only for codings not named, and is applied after the loop so that its
    // place in the field does not matter: "*, gzip;q=0" gives brotli but no gzip.
    if (!gzipNamed) out.gzip = anyAllowed;
    if (!brotliNamed) out.brotli = anyAllowed;
    return out;
}

bool NoneMatchHits(std::string_view field, std::string_view etag)
{
    // Weak comparison, as If-None-Match asks for: the W/ mark is dropped on both sides, so
    // W/"abc-gz" matches "abc-gz". The quotes are part of what is compared.
    auto opaque = [](std::string_view tag) { return tag.starts_with("W/") ? tag.substr(2) : tag; };
    for (const auto element : Elements(field))
        if (element == "*" || opaque(element) == opaque(etag)) return true;
    return false;
}

// Loads the whole site once; requests are answered from the map filled here, so a file changed on
// disk later is not seen by this object. A folder that cannot be served throws.
StaticSite::StaticSite(const std::filesystem::path& folder)
{
    std::error_code ec;
    const auto root = std::filesystem::canonical(folder, ec);
    if (ec || !std::filesystem::is_directory(root, ec))
        throw std::runtime_error("--web: " + folder.string() + " is not a folder");
    std::filesystem::recursive_directory_iterator walk(root, ec), end;
    if (ec) throw std::runtime_error("--web: cannot read the folder " + folder.string() + ": " + ec.message());
    for (; walk != end; walk.increment(ec)) {
        if (ec) throw std::runtime_error("--web: cannot read the folder " + folder.string() + ": " + ec.message());
        const auto& entry = *walk;
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.')) {  // .git and its like are no part of a site
            // Keeps the walk out of a hidden folder; skipping the entry alone would still descend
            // into it.
            walk.disable_recursion_pending();
            continue;
        }
        // A real folder needs nothing here, as the iterator descends by itself. A linked one goes
        // on to the checks below.
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) continue;
        if (name.ends_with(".gz") || name.ends_with(".br")) continue;  // served as codings of their file
        auto real = entry.path();
        if (entry.is_symlink(ec)) {
            // A link is served only when its target lies inside the site; others, broken links
            // included, are counted and left out.
            real = std::filesystem::canonical(entry.path(), ec);
            if (ec || !Inside(root, real)) {
                ++linksLeftOut;
                continue;
            }
        }
        if (!std::filesystem::is_regular_file(real, ec)) continue;  // a linked folder is not walked into
        // The content comes from the link's target, but the key is the link's own path, so it is
        // found under the name the site gives it.
        Add(real, entry.path().lexically_relative(root).generic_string());
    }
    if (files.empty()) throw std::runtime_error("--web: " + folder.string() + " holds no files to serve");
}

// Loads one file with its coded forms and enters it under its path relative to the root, with
// forward slashes and no leading one, the same shape that Find builds.
void StaticSite::Add(const std::filesystem::path& file, const std::string& key)
{
    if (files.size() >= kMaxSiteFiles)
        throw std::runtime_error("--web: more than " + std::to_string(kMaxSiteFiles) + " files");
    File served;
    const TypeOf* entry = TypeEntry(key);
    served.type = entry ? entry->type : kUnknownType;
    served.identity = ReadWhole(file);
    served.etag = Fingerprint(served.identity);
    const auto root = file.parent_path();  // copies must sit beside their file, inside the site
    served.gzip = CopyBeside(root, file, ".gz");
    served.brotli = CopyBeside(root, file, ".br");
    // Only when the build left no usable .gz copy, so a build's own compression wins and start-up
    // is spared the work.
    if (served.gzip.empty() && entry && entry->compressible && served.identity.size() >= kSmallestWorthCompressing) {
        std::string made = Gzip(served.identity);
        // Kept only when it saves more than a tenth: for 1000 bytes the gzip must be under 900.
        if (!made.empty() && made.size() < served.identity.size() * 9 / 10) {
            served.gzip = std::move(made);
            ++compressedHere;
        }
    }
    if (!served.gzip.empty() || !served.brotli.empty()) ++compressed;
    // The limit covers all forms held in memory, not just the plain files.
    bytes += served.identity.size() + served.gzip.size() + served.brotli.size();
    if (bytes > kMaxSiteBytes)
        throw std::runtime_error("--web: the site is larger than " + std::to_string(kMaxSiteBytes >> 20) + " MiB");
    files.emplace(key, std::move(served));
}

// Turns a request path into a map key, one segment at a time. Null with badPath false means no
// such file; with badPath true, a malformed path. "/a//b/" becomes "a/b/index.html".
const StaticSite::File* StaticSite::Find(std::string_view path, bool& badPath) const
{
    badPath = false;
    if (!path.starts_with('/')) {
        badPath = true;
        return nullptr;
    }
    std::string key;
    std::string_view rest = path.substr(1);
    // Taken before the loop, which uses up rest and with it the trailing slash.
    const bool folder = rest.empty() || rest.ends_with('/');
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const auto segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty()) continue;
        if (segment == "." || segment == ".." || segment.find('\\') != std::string_view::npos ||
            segment.find('\0') != std::string_view::npos) {
            badPath = true;  // climbing, or a path some other system would read as climbing
            return nullptr;
        }
        // Answered as not found and not as a bad path, in line with the constructor, which loads
        // no dot names.
        if (segment.starts_with('.')) return nullptr;
        if (!key.empty()) key += '/';
        key += segment;
    }
    if (folder) key += key.empty() ? "index.html" : "/index.html";
    // The lookup touches the map and never the disk, so a path can reach only what was loaded.
    const auto found = files.find(key);
    return found == files.end() ? nullptr : &found->second;
}

bool StaticSite::Has(std::string_view path) const
{
    bool badPath = false;
    return Find(path, badPath) != nullptr;
}

SiteAnswer StaticSite::Answer(const SiteRequest& request) const
{
    SiteAnswer answer;
    bool badPath = false;
    const File* file = Find(request.path, badPath);
    if (!file) {
        answer.status = badPath ? 400 : 404;
        answer.body = badPath ? "bad path\n" : "not found\n";
        answer.headers.emplace_back("Content-Type", kSiteText);
        AddCrossOriginIsolation(answer.headers);
        return answer;
    }
    const AcceptedCodings accepted = ParseAcceptEncoding(request.acceptEncoding);
    std::string etag = file->etag;
    const char* coding = nullptr;
    answer.body = file->identity;
    // Brotli is preferred when the client takes both. Each coded form gets its own tag suffix,
    // since a tag must name exact bytes: a cached gzip body must not be confirmed by the plain
    // file's tag.
    if (accepted.brotli && !file->brotli.empty()) {
        answer.body = file->brotli;
        coding = "br";
        etag += "-br";
    } else if (accepted.gzip && !file->gzip.empty()) {
        answer.body = file->gzip;
        coding = "gzip";
        etag += "-gz";
    }
    // The quotes belong to the header's syntax and must be in place before the comparison with
    // If-None-Match.
    etag = '"' + etag + '"';
    const bool notModified = !request.ifNoneMatch.empty() && NoneMatchHits(request.ifNoneMatch, etag);
    answer.status = notModified ? 304 : 200;
    // A 304 carries no body, and so no type or coding either, but still sends the ETag and the
    // caching headers below.
    if (notModified) answer.body = {};
    if (!notModified) answer.headers.emplace_back("Content-Type", file->type);
    if (coding && !notModified) answer.headers.emplace_back("Content-Encoding", coding);
    answer.headers.emplace_back("ETag", etag);
    // The service worker keeps the game for offline play; the browser asks again each time, and an
    // unchanged file costs a 304.
    answer.headers.emplace_back("Cache-Control", "no-cache");
    // Sent even when the plain form went out, because another client could get a different one; a
    // shared cache must keep them apart.
    if (!file->gzip.empty() || !file->brotli.empty()) answer.headers.emplace_back("Vary", "Accept-Encoding");
    AddCrossOriginIsolation(answer.headers);
    return answer;
}

}  // namespace scored
