// beast_candidate.cpp: the best-score answers on Boost.Beast over Asio, one io_context run by 4
// threads, a body limit of 64 bytes and a 5 s time-out per read, for compare.sh. Usage: PORT
#include <optional>
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast.hpp>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// One client connection that answers its requests one at a time. Read starts a read and its
// handler calls Answer, whose write handler calls Read again while the client keeps the connection
// open. Each pending handler holds a shared_ptr to the session, so when a step fails or the client
// wants to close, no new handler is made and the session ends with its socket.
class Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(asio::ip::tcp::socket socket) : stream(std::move(socket)) {}
    void Read()
    {
        // A request parser takes one message only, so each request gets a new one, with its limits
        // set again.
        parser.emplace();
        parser->body_limit(64);
        parser->header_limit(8192);
        stream.expires_after(std::chrono::seconds(5));
        http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code e, std::size_t) {
            if (!e) self->Answer();
        });
    }

private:
    void Answer()
    {
        // async_write keeps a reference to the message, so the handler captures the shared_ptr to
        // hold it until the write is over.
        auto answer = std::make_shared<http::response<http::string_body>>(http::status::ok, 11);
        answer->set(http::field::content_type, "application/json");
        answer->body() = "123456";
        answer->keep_alive(parser->get().keep_alive());
        // Sets Content-Length from the body, so it has to follow the body assignment.
        answer->prepare_payload();
        http::async_write(stream, *answer, [self = shared_from_this(), answer](beast::error_code e, std::size_t) {
            if (!e && answer->keep_alive()) self->Read();
        });
    }
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
};

void Accept(asio::ip::tcp::acceptor& acceptor)
{
    acceptor.async_accept([&acceptor](beast::error_code e, asio::ip::tcp::socket socket) {
        if (!e) {
            socket.set_option(asio::ip::tcp::no_delay(true));
            std::make_shared<Session>(std::move(socket))->Read();
        }
        Accept(acceptor);
    });
}

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    asio::io_context io(4);
    asio::ip::tcp::acceptor acceptor(
        io, {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::atoi(argv[1]))});
    Accept(acceptor);
    std::vector<std::thread> threads;
    // Three threads and the main one make the four that run the handlers.
    for (int i = 0; i < 3; ++i) threads.emplace_back([&io] { io.run(); });
    io.run();
    for (auto& t : threads) t.join();
}
