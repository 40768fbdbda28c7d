// main.cpp: ropeguard-scored, the service that keeps the game's shared best score.
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "line_writer.h"
#include "log_file.h"
#include "open_store.h"
#include "options.h"
#include "raise_verifier.h"
#include "score_service.h"
#include "static_site.h"
#include "stop_signals.h"

// Turns the command line into a running service and takes it down again in order. Declaration
// order matters: the log file, its writer, the store, the site and the verifier come before the
// service that uses them, so they are destroyed after it. Once Serve returns, the signal watch is
// closed first and the log second, and only then are losses reported. The exit status is 0 after
// normal serving or help, 2 for a bad command line and 1 for other failures.
int main(int argc, char** argv)
{
    std::string error;
    const auto options = scored::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "ropeguard-scored: " << error << '\n' << scored::kUsage;
        // Status 2 sets a wrong command line apart from the 1 returned for failures further on.
        return 2;
    }
    if (options->help) {
        std::cout << scored::kUsage;
        return 0;
    }
    try {
        // First, before any thread exists, so that every thread inherits the blocked signals.
        scored::StopSignals signals;
        std::unique_ptr<scored::LogFile> logFile;  // outlives the writer, which writes into it
        if (!options->accessLog.empty())
            logFile = std::make_unique<scored::LogFile>(options->accessLog, options->accessLogBoundBytes);
        // A LineWriter can be neither copied nor moved, and its thread holds its address. This
        // compiles because both arms are temporaries, which C++17 builds directly in accessLog; a
        // named writer could not be used here.
        scored::LineWriter accessLog = logFile ? scored::LineWriter(*logFile) : scored::LineWriter(STDOUT_FILENO);
        const auto store = scored::OpenStore(*options);
        // A copy, because options is const and the site and verifier pointers still have to be
        // filled in.
        scored::ServiceOptions serviceOptions = options->service;
        std::unique_ptr<scored::StaticSite> site;  // outlives the service, which serves its bytes
        if (!options->web.empty()) {
            site = std::make_unique<scored::StaticSite>(options->web);
            serviceOptions.site = site.get();
        }
        std::unique_ptr<scored::RaiseVerifier> verifier;  // outlives the service, which it answers
        if (options->verify) {
            scored::RaiseVerifierOptions verifying;
            verifying.assets = options->assets;
            verifier = std::make_unique<scored::RaiseVerifier>(verifying);
            serviceOptions.verify = verifier.get();
        }
        // The callback holds a reference to accessLog, so the writer has to stay declared above
        // the service.
        scored::ScoreService service(*store, serviceOptions,
                                     [&accessLog](const std::string& line) { accessLog.Write(line); });
        if (!service.Valid()) {
            std::cerr << "ropeguard-scored: cannot load the certificate " << options->service.certFile << " or the key "
                      << options->service.keyFile << '\n';
            // Returning here still runs the destructors, which flush the writer and join its
            // thread.
            return 1;
        }
        const auto port = service.Bind(options->bind, options->port);
        if (!port) {
            std::cerr << "ropeguard-scored: cannot listen on " << options->bind << ':' << options->port << '\n';
            return 1;
        }
        // A signal that came earlier waits in the signal queue and is seen at once.
        signals.Watch([&service] { service.Stop(); },
                      [&logFile] {
                          if (logFile) logFile->RequestReopen();  // stdout has nothing to reopen
                      });
        // Goes to stderr because stdout may be carrying the access log. The port shown is the one
        // Bind returned, not the one asked for.
        std::cerr << "ropeguard-scored: serving " << (service.Secure() ? "https" : "http") << "://" << options->bind
                  << ':' << *port << scored::kDocumentPath << " from " << scored::StoreDescription(*options)
                  << " (max score " << options->service.maxScore << ", " << options->service.putRate
                  << " PUTs a minute per address" << (options->verify ? ", raises verified by their replay" : "") << ")"
                  << std::endl;
        if (site)
            std::cerr << "ropeguard-scored: serving the site " << options->web << " at /: " << site->Files()
                      << " files, " << site->Compressed() << " with a gzip or brotli copy (" << site->CompressedHere()
                      << " compressed at the start), " << site->LinksLeftOut() << " links outside it left out"
                      << std::endl;
        const bool served = service.Serve();
        signals.Close();  // before the service goes, so nothing calls it afterwards
        // Joins the writing thread, so the count read next includes lines given up in the final
        // flush. A line logged after this is dropped.
        accessLog.Close();
        if (const auto dropped = accessLog.Dropped())
            std::cerr << "ropeguard-scored: " << dropped
                      << " access-log lines dropped: the log output was not read fast enough" << std::endl;
        // sigabbrev_np gives the name without its prefix, "TERM" for SIGTERM, hence the "SIG" in
        // the text.
        if (const int signal = signals.Received())
            std::cerr << "ropeguard-scored: stopped by SIG" << sigabbrev_np(signal) << std::endl;
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        // An exception from the set-up, such as an access log that cannot be opened, arrives here
        // after the objects already built have been destroyed.
        std::cerr << "ropeguard-scored: " << e.what() << '\n';
        return 1;
    }
}
