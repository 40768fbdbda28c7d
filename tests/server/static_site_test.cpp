// static_site_test.cpp: --web through real HTTP on loopback: each file with its type, compressed when
// the browser allows, tagged so that a second visit costs a 304, isolated for the game's threads;
// nothing outside the folder, whatever the path; CORS only for the origins allowed.
#include <sys/stat.h>
#include <utime.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "cross_origin.h"
#include "server/raw_http.h"
#include "server/running_service.h"
#include "static_site.h"

namespace {

// Checks how the service hands out a folder of files, mostly through raw HTTP requests, so that
// odd paths and header fields go out exactly as written. SiteFolder writes the files and links,
// WebSite loads them into a StaticSite and starts a service that keeps a pointer to it, and Get
// makes one exchange per call. Each WebSite test gets a folder, site and service of its own, so a
// score put by one cannot show in another. The last two tests call the site and the header parsers
// directly, without a server.
constexpr const char* kSecret = "the-secret-outside-the-site";

// Unpacks in a single inflate call, which works only while the result fits the 1 MiB buffer; the
// text from Code takes 76,890 bytes. Anything that does not reach the end of a gzip stream comes
// back as "<not gzip>", so a comparison fails with a readable value.
std::string Gunzip(const std::string& packed)
{
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib accept a gzip wrapper only, so a bare
    // zlib stream is refused.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
    std::string out(1 << 20, '\0');
    // zlib declares its input pointer without const, though inflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string("<not gzip>");
}

// Makes 2000 nearly equal lines, 76,890 bytes together, which compress so well that a size limit
// can tell packed from plain.
std::string Code()
{
    std::string code;
    for (int i = 0; i < 2000; ++i) code += "(func $f" + std::to_string(i) + " (result i32) i32.const 7)\n";
    return code;
}

/// A small build of the game's page: its kinds of file, copies the build compressed, and traps.
class SiteFolder {
public:
    SiteFolder()
    {
        site.Write("index.html", "<!doctype html><title>Ropeguard</title>");
        site.Write("ropeguard.wasm", Code());
        site.Write("ropeguard.js", "console.log('the page starts the game');\n" + std::string(400, ';'));
        site.Write("ropeguard.data", std::string(5000, '\x01'));
        site.Write("manifest.webmanifest", "{\"name\": \"Ropeguard\"}");
        site.Write("style.css", "body { margin: 0 }");
        site.Write("icon.png", "\x89PNG\r\n\x1a\n");
        site.Write("sounds/tap.ogg", "OggS");
        site.Write("levels/index.html", "levels");
        site.Write("sw.js", "self.addEventListener('fetch', () => {});");
        // What the build compressed itself beside the file is sent as it is.
        site.Write("sw.js.gz", "prebuilt gzip");
        // Both copies are plain text and not real compressed data, so a test can recognise them
        // byte for byte and see which one was sent.
        site.Write("sw.js.br", "prebuilt brotli");
        // The same marker text lies in this hidden file and outside the site, so one search of an
        // answer's body finds a leak of either.
        site.Write(".hidden", kSecret);
        outside.Write("secret.txt", kSecret);
        // Two links lead out of the site, one to a file and one to a folder; alias.css stays
        // inside it and is to be served.
        std::filesystem::create_symlink(outside / "secret.txt", site / "leak.txt");
        std::filesystem::create_symlink(outside.Path(), site / "out");
        std::filesystem::create_symlink(site / "style.css", site / "alias.css");
    }
    const std::filesystem::path& Path() const { return site.Path(); }

    rgtest::TempFolder outside{"ropeguard-outside-"};
    rgtest::TempFolder site{"ropeguard-site-"};
};

// The order of the members matters: the site reads the folder, and the service gets the address of
// the site. Destruction runs backwards, so the service stops before the site goes, and the site
// goes before its folder.
class WebSite : public testing::Test {
protected:
    WebSite() : site(folder.Path()), service(Options(site)) {}
    // Static because it runs in the constructor's initialiser list, before the service exists. It
    // stores the address of its argument, so it must be given the member and not a temporary.
    static scored::ServiceOptions Options(const scored::StaticSite& site)
    {
        scored::ServiceOptions options;
        options.site = &site;
        options.allowedOrigins = {"https://game.example.org"};
        return options;
    }
    // `fields` holds whole header lines, each with its own CRLF, because the CRLF appended after
    // them is the empty line that ends the header.
    rgtest::RawAnswer Get(const std::string& target, const std::string& fields = {}, const std::string& method = "GET")
    {
        return rgtest::RawExchange(
            service.Port(),
            method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + fields + "\r\n");
    }
    SiteFolder folder;
    scored::StaticSite site;
    rgtest::RunningService service;
};

TEST_F(WebSite, ServesEachFileWithItsTypeAndTheIsolationHeaders)
{
    struct Case {
        std::string target, type, body;
    };
    // An empty body here means that the content is not compared. A path ending in a slash gives
    // the index.html of that folder, and repeated slashes count as one, so //sounds//tap.ogg finds
    // sounds/tap.ogg.
    for (const Case& c :
         {Case{"/", "text/html; charset=utf-8", "<!doctype html><title>Ropeguard</title>"},
          Case{"/index.html", "text/html; charset=utf-8", "<!doctype html><title>Ropeguard</title>"},
          Case{"/ropeguard.wasm", "application/wasm", Code()}, Case{"/ropeguard.js", "application/javascript", ""},
          Case{"/ropeguard.data", "application/octet-stream", std::string(5000, '\x01')},
          Case{"/manifest.webmanifest", "application/manifest+json", ""},
          Case{"/style.css", "text/css; charset=utf-8", "body { margin: 0 }"},
          Case{"/alias.css", "text/css; charset=utf-8", "body { margin: 0 }"}, Case{"/icon.png", "image/png", ""},
          Case{"/sounds/tap.ogg", "audio/ogg", "OggS"}, Case{"/levels/", "text/html; charset=utf-8", "levels"},
          Case{"//sounds//tap.ogg", "audio/ogg", "OggS"}}) {
        const auto answer = Get(c.target);
        EXPECT_EQ(answer.status, 200) << c.target;
        EXPECT_EQ(answer.Header("content-type"), c.type) << c.target;
        if (!c.body.empty()) {
            EXPECT_EQ(answer.body, c.body) << c.target;
        }
        EXPECT_EQ(answer.Header("cross-origin-opener-policy"), "same-origin") << c.target;
        EXPECT_EQ(answer.Header("cross-origin-embedder-policy"), "require-corp") << c.target;
        EXPECT_EQ(answer.Header("cross-origin-resource-policy"), "same-origin") << c.target;
        EXPECT_EQ(answer.Header("cache-control"), "no-cache") << c.target;
        EXPECT_EQ(answer.Header("server"), "ropeguard-scored") << c.target;
        EXPECT_TRUE(answer.Has("date")) << c.target;
        EXPECT_FALSE(answer.Has("content-encoding")) << c.target << ": nothing asked for it";
    }
    // HEAD announces the length that GET would send, 76,890, but sends no body.
    const auto head = Get("/ropeguard.wasm", "", "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("content-length"), std::to_string(Code().size()));
    EXPECT_EQ(head.body, "");
}

TEST_F(WebSite, CompressesWhatTheBrowserAcceptsAndTagsEachCoding)
{
    struct Case {
        std::string target, acceptEncoding, coding, body;  // body: what the client gets after decoding
    };
    // What is sent depends on the codings at hand as well as on the field. Brotli comes only from
    // a prebuilt copy, so the wasm goes out as gzip even where br has the higher q, and plain when
    // gzip is refused with q=0. sw.js has both copies and prefers br. The PNG stays plain although
    // gzip is accepted.
    for (const Case& c :
         {Case{"/ropeguard.wasm", "gzip, deflate, br", "gzip", Code()},
          Case{"/ropeguard.wasm", "br;q=1.0, gzip;q=0.8", "gzip", Code()}, Case{"/ropeguard.wasm", "*", "gzip", Code()},
          Case{"/ropeguard.wasm", "gzip;q=0, br", "", Code()}, Case{"/ropeguard.wasm", "identity", "", Code()},
          Case{"/sw.js", "gzip, br", "br", "prebuilt brotli"}, Case{"/sw.js", "gzip", "gzip", "prebuilt gzip"},
          Case{"/icon.png", "gzip", "", ""}}) {
        const auto answer = Get(c.target, "Accept-Encoding: " + c.acceptEncoding + "\r\n");
        ASSERT_EQ(answer.status, 200) << c.target << " " << c.acceptEncoding;
        EXPECT_EQ(answer.Header("content-encoding"), c.coding) << c.target << " " << c.acceptEncoding;
        // The gzip copy of sw.js is the literal text from SiteFolder, so it is compared as it
        // came.
        const std::string body = c.coding == "gzip" && c.target != "/sw.js" ? Gunzip(answer.body) : answer.body;
        if (!c.body.empty()) {
            EXPECT_EQ(body, c.body) << c.target << " " << c.acceptEncoding;
        }
        if (c.coding == "gzip" && c.target == "/ropeguard.wasm") {
            // A quarter of 76,890 is 19,222 bytes, so merely wrapping the data in gzip without
            // shrinking it would not pass.
            EXPECT_LT(answer.body.size(), Code().size() / 4);
        }
        if (!c.coding.empty()) {
            // Tells caches to keep one answer per Accept-Encoding; without it a packed body could
            // reach a client that cannot unpack it.
            EXPECT_EQ(answer.Header("vary"), "Accept-Encoding");
        }
    }
    // A strong tag per coding: the same bytes answer 304, another coding is another representation.
    const auto packed = Get("/ropeguard.wasm", "Accept-Encoding: gzip\r\n");
    const auto plain = Get("/ropeguard.wasm");
    ASSERT_FALSE(packed.Header("etag").empty());
    EXPECT_NE(packed.Header("etag"), plain.Header("etag"));
    EXPECT_EQ(packed.Header("etag").front(), '"');
    const auto again =
        Get("/ropeguard.wasm", "Accept-Encoding: gzip\r\nIf-None-Match: " + packed.Header("etag") + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.body, "");
    EXPECT_EQ(again.Header("etag"), packed.Header("etag"));
    EXPECT_EQ(again.Header("cross-origin-embedder-policy"), "require-corp");
    // If-None-Match compares weakly, so the W/ prefix makes no difference, and a match anywhere in
    // the list is enough.
    EXPECT_EQ(Get("/ropeguard.wasm", "If-None-Match: W/" + plain.Header("etag") + ", \"other\"\r\n").status, 304);
    // The tag of the gzip form does not match a request for the plain one, so the whole file is
    // sent.
    EXPECT_EQ(Get("/ropeguard.wasm", "If-None-Match: " + packed.Header("etag") + "\r\n").status, 200);
    EXPECT_EQ(Get("/ropeguard.wasm", "If-None-Match: \"stale\"\r\n").status, 200);
}

TEST_F(WebSite, NothingOutsideTheFolderWhateverThePath)
{
    struct Case {
        std::string target;
        int status;
    };
    // 400 is for paths with a dot segment or a backslash, looked for after percent-decoding:
    // %2E%2E%2F counts as ../ and even /./ is refused. 404 is for well-formed paths that name
    // nothing served: links leading out, hidden files, the prebuilt .gz under its own name, a
    // folder without its slash, and a file with one.
    for (const Case& c :
         {Case{"/../secret.txt", 400}, Case{"/levels/../../secret.txt", 400}, Case{"/%2e%2e/secret.txt", 400},
          Case{"/%2E%2E%2Fsecret.txt", 400}, Case{"/levels/%2e%2e/%2e%2e/secret.txt", 400}, Case{"/./index.html", 400},
          Case{"/..%5csecret.txt", 400}, Case{"/leak.txt", 404}, Case{"/out/secret.txt", 404}, Case{"/.hidden", 404},
          Case{"/sw.js.gz", 404}, Case{"/levels", 404}, Case{"/missing.js", 404}, Case{"/index.html/", 404}}) {
        const auto answer = Get(c.target);
        EXPECT_EQ(answer.status, c.status) << c.target;
        EXPECT_EQ(answer.body.find(kSecret), std::string::npos) << c.target;
        // Error answers carry the isolation header as well.
        EXPECT_EQ(answer.Header("cross-origin-opener-policy"), "same-origin") << c.target;
    }
    // Counts leak.txt and out; alias.css points inside the site and is not left out.
    EXPECT_EQ(site.LinksLeftOut(), 2u);
}

TEST_F(WebSite, OnlyReadsTheSiteAndLeavesTheBestScoreAsItWas)
{
    // A path that exists answers a wrong method with 405 and the list of allowed ones, while an
    // unknown path stays 404 whatever the method.
    const auto post = Get("/index.html", "Content-Length: 0\r\n", "POST");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.Header("allow"), "GET, HEAD");
    EXPECT_EQ(Get("/nothing-here", "Content-Length: 0\r\n", "PUT").status, 404);
    // The score document shares the port with the site but keeps its own headers: it has no
    // embedder policy. With nothing stored yet, it reads 0.
    const auto best = Get(scored::kDocumentPath);
    EXPECT_EQ(best.status, 200);
    EXPECT_EQ(best.body, "0");
    EXPECT_EQ(best.Header("content-type"), "application/json");
    EXPECT_FALSE(best.Has("cross-origin-embedder-policy"));
    EXPECT_EQ(best.Header("server"), "ropeguard-scored");
    EXPECT_EQ(Get(scored::kHealthPath).body, "ok\n");
    EXPECT_EQ(rgtest::RawStatus(service.Port(), "PUT", scored::kDocumentPath, "77"), 200);
    // Read from the store and not over HTTP, so the PUT is known to have got through beside the
    // site.
    EXPECT_EQ(service.Value(), 77);
}

TEST_F(WebSite, AnswersCorsOnlyForTheOriginsAllowed)
{
    const std::string preflight =
        "Access-Control-Request-Method: PUT\r\nAccess-Control-Request-Headers: "
        "content-type, x-ropeguard-replay\r\n";
    // The allowed origin is sent back by name and not as *, so the answer depends on the request;
    // that is why Vary has to name Origin.
    const auto allowed = Get(scored::kDocumentPath, "Origin: https://game.example.org\r\n" + preflight, "OPTIONS");
    EXPECT_EQ(allowed.status, 204);
    EXPECT_EQ(allowed.Header("access-control-allow-origin"), "https://game.example.org");
    EXPECT_EQ(allowed.Header("access-control-allow-methods"), "GET, HEAD, PUT");
    EXPECT_NE(allowed.Header("access-control-allow-headers").find("X-Ropeguard-Replay"), std::string::npos);
    EXPECT_EQ(allowed.Header("vary"), "Origin");
    const auto refused = Get(scored::kDocumentPath, "Origin: https://other.example.org\r\n" + preflight, "OPTIONS");
    EXPECT_EQ(refused.status, 403);
    EXPECT_FALSE(refused.Has("access-control-allow-origin"));
    const auto read = Get(scored::kDocumentPath, "Origin: https://game.example.org\r\n");
    EXPECT_EQ(read.Header("access-control-allow-origin"), "https://game.example.org");
    // Without this field the browser keeps the answer from the page that asked.
    EXPECT_FALSE(
        Get(scored::kDocumentPath, "Origin: https://other.example.org\r\n").Has("access-control-allow-origin"));
    EXPECT_EQ(Get(scored::kDocumentPath, "", "OPTIONS").status, 405);  // no preflight: as before
}

TEST(StaticSite, PrefersItsOwnCompressionToACopyOlderThanTheFile)
{
    rgtest::TempFolder folder;
    folder.Write("ropeguard.wasm", Code());
    folder.Write("ropeguard.wasm.gz", "stale");
    // Both times become one million seconds after the epoch, in January 1970, so the .gz is older
    // than the file just written beside it.
    utimbuf old{1'000'000, 1'000'000};
    ASSERT_EQ(utime((folder / "ropeguard.wasm.gz").c_str(), &old), 0);
    const scored::StaticSite site(folder.Path());
    // One file was compressed by the site itself, which means the old copy was passed over.
    EXPECT_EQ(site.CompressedHere(), 1u);
    const auto answer = site.Answer({"/ropeguard.wasm", "gzip", ""});
    EXPECT_EQ(Gunzip(std::string(answer.body)), Code());
    // A folder that is missing and one with nothing in it are both refused at construction, so a
    // wrong path shows at the start and not as a run of 404s.
    EXPECT_THROW(scored::StaticSite(folder / "missing"), std::runtime_error);
    rgtest::TempFolder empty;
    EXPECT_THROW(scored::StaticSite{empty.Path()}, std::runtime_error);
}

TEST(StaticSite, ReadsTheFieldsAsTheirGrammarSays)
{
    struct Coding {
        std::string field;
        bool gzip, brotli;
    };
    // Names match whole and in any case, so gzipx and brr count for nothing, while x-gzip is the
    // same as gzip. A q of 0, also written 0.000, refuses a coding; with "*;q=0, gzip" the named
    // entry wins over the star. Empty list entries are skipped.
    for (const Coding& c : {Coding{"", false, false}, Coding{"gzip", true, false}, Coding{"GZIP ;q=0.5", true, false},
                            Coding{"br;q=0.000, gzip", true, false}, Coding{"*;q=0, gzip", true, false},
                            Coding{"*", true, true}, Coding{"x-gzip", true, false}, Coding{"gzipx, brr", false, false},
                            Coding{"deflate, br", false, true}, Coding{",,gzip,,", true, false}}) {
        const auto parsed = scored::ParseAcceptEncoding(c.field);
        EXPECT_EQ(parsed.gzip, c.gzip) << c.field;
        EXPECT_EQ(parsed.brotli, c.brotli) << c.field;
    }
    EXPECT_TRUE(scored::NoneMatchHits("*", "\"a\""));
    EXPECT_TRUE(scored::NoneMatchHits("\"b\", W/\"a\"", "\"a\""));
    // Tags are compared whole: "a" is not found inside "ab".
    EXPECT_FALSE(scored::NoneMatchHits("\"ab\"", "\"a\""));
    EXPECT_FALSE(scored::NoneMatchHits("", "\"a\""));
    // Scheme and host go to lower case, the port stays, and a single closing slash is dropped.
    EXPECT_EQ(scored::NormalOrigin("HTTPS://Game.Example.org:8443/"), "https://game.example.org:8443");
    EXPECT_EQ(scored::NormalOrigin("*"), "*");
    EXPECT_EQ(scored::NormalOrigin("http://[::1]:8787"), "http://[::1]:8787");
    // Refused in turn: no scheme, no host, a path, a user name, a space, and nothing at all.
    for (const char* bad :
         {"game.example.org", "https://", "https://host/path", "https://user@host", "https://a b", ""})
        EXPECT_FALSE(scored::NormalOrigin(bad)) << bad;
    // The result is the value for Access-Control-Allow-Origin: the listed origin itself, * when
    // the list has the star, or empty to send no such field. Browsers send "null" for an origin
    // they will not name, and it matches no listed host.
    EXPECT_EQ(scored::AllowedOrigin({"https://a.org"}, "https://a.org"), "https://a.org");
    EXPECT_EQ(scored::AllowedOrigin({"https://a.org"}, "https://b.org"), "");
    EXPECT_EQ(scored::AllowedOrigin({"https://a.org"}, "null"), "");
    EXPECT_EQ(scored::AllowedOrigin({"*"}, "https://b.org"), "*");
    EXPECT_EQ(scored::AllowedOrigin({}, "https://b.org"), "");
}

}  // namespace
