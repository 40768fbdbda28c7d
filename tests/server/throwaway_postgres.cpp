// throwaway_postgres.cpp: the server runs as "nobody" when the tests run as root, since initdb and
// postgres refuse root; its data, socket and log stay in the temporary folder.
#include "server/throwaway_postgres.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <pqxx/pqxx>

namespace rgtest {

struct ThrowawayPostgres::Admin {
    explicit Admin(const std::string& url) : connection(url) {}
    pqxx::connection connection;
};

namespace {

constexpr uid_t kNobody = 65534;

std::string NewestServerBin()
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
        if (std::filesystem::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
    if (found.empty()) return {};
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
    });
    return found.back().string();
}

int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    return ok ? ntohs(address.sin_port) : 0;
}

// The parent process of `pid`, from /proc; 0 when it is gone.
pid_t ParentOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');  // the command's name may hold spaces and brackets
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

}  // namespace

void ThrowawayPostgres::Freeze(bool frozen) const
{
    std::ifstream pidFile(folder / "data" / "postmaster.pid");
    pid_t postmaster = 0;
    if (!(pidFile >> postmaster) || postmaster <= 0) return;
    const int signal = frozen ? SIGSTOP : SIGCONT;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (ParentOf(pid) == postmaster) kill(pid, signal);
    }
    kill(postmaster, signal);
}

ThrowawayPostgres::ThrowawayPostgres() : bin(NewestServerBin())
{
    if (bin.empty()) {
        unavailable = "no PostgreSQL server binaries under /usr/lib/postgresql (Debian package postgresql)";
        return;
    }
    if (geteuid() == 0 && chown(folder.Path().c_str(), kNobody, kNobody) != 0) {
        unavailable = "cannot hand the temporary folder to nobody";
        return;
    }
    port = FreeLoopbackPort();
    const std::string data = (folder / "data").string();
    if (Run("'" + bin + "/initdb' -D '" + data + "' -U rg --auth=trust --no-sync -E UTF8") != 0) {
        unavailable = "initdb failed (see " + (folder / "log").string() + ")";
        return;
    }
    // fsync off: the data is thrown away with the folder.
    const std::string options = "-p " + std::to_string(port) + " -k " + folder.Path().string() +
                                " -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off";
    if (Run("'" + bin + "/pg_ctl' -D '" + data + "' -o '" + options + "' -l '" + (folder / "server.log").string() +
            "' -w -t 30 start") != 0) {
        unavailable = "the PostgreSQL server did not start";
        return;
    }
    started = true;
}

ThrowawayPostgres::~ThrowawayPostgres()
{
    admin.reset();
    if (started) Run("'" + bin + "/pg_ctl' -D '" + (folder / "data").string() + "' -m immediate -w stop");
}

int ThrowawayPostgres::Run(const std::string& command) const
{
    const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string line = "cd / && " + as + command + " >>'" + (folder / "log").string() + "' 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ThrowawayPostgres::NewDatabase()
{
    const std::string name = "best" + std::to_string(++schemas);
    const std::string server = "postgresql://rg@127.0.0.1:" + std::to_string(port) + "/";
    // A schema of its own in one kept database, first on the connection's search path: the store's
    // unqualified table is then the test's alone. A CREATE DATABASE for each test (a copy of the
    // template's files) cost more than the test itself.
    try {
        if (!admin) {
            {
                pqxx::connection postgres(server + "postgres");
                pqxx::nontransaction create(postgres);  // CREATE DATABASE runs outside a transaction
                create.exec0("CREATE DATABASE tests");
            }
            admin = std::make_unique<Admin>(server + "tests");
        }
        pqxx::nontransaction create(admin->connection);
        create.exec0("CREATE SCHEMA " + create.quote_name(name));
    } catch (const std::exception&) {
        admin.reset();
        return {};
    }
    return server + "tests?options=-csearch_path%3D" + name;
}

}  // namespace rgtest
