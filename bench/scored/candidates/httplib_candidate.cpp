// httplib_candidate.cpp: the best-score answers on cpp-httplib as the service had them (a pool of
// 64 threads, one per open connection, 5 s time-outs), for compare.sh. Usage: PORT
#include <httplib.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    server.set_payload_max_length(64);
    server.set_keep_alive_max_count(100000);
    server.set_tcp_nodelay(true);
    server.Get("/BestScore.json",
               [](const httplib::Request&, httplib::Response& r) { r.set_content("123456", "application/json"); });
    server.Put("/BestScore.json",
               [](const httplib::Request&, httplib::Response& r) { r.set_content("123456", "application/json"); });
    // As the service did: httplib listens with a queue of 5, which a burst of clients overflows.
    int listening = -1;
    server.set_socket_options([&listening](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = socket;
    });
    if (!server.bind_to_port("127.0.0.1", std::atoi(argv[1]))) return 1;
    ::listen(listening, SOMAXCONN);
    return server.listen_after_bind() ? 0 : 1;
}
