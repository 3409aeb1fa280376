#include "backend/HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>

#include <chrono>
#include <optional>

#include "backend/Metrics.h"

namespace vantor::backend {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr auto kIdleTimeout = std::chrono::seconds(30);

// A connection's executor, named by type: the type-erased default cost a few percent of a short
// request in copying and destroying executors.
using Strand = net::strand<net::io_context::executor_type>;
using Stream = beast::basic_stream<tcp, Strand>;

// A path as it may appear in a log line: printable, no quotes, bounded.
void LoggablePath(std::string_view path, std::string& out) {
    out.assign(path.substr(0, 200));
    for (char& c : out) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"') c = '?';
    }
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Stream::socket_type&& socket, std::shared_ptr<HttpShared> shared) : stream_(std::move(socket)), shared_(std::move(shared)) {
        beast::error_code ec;
        auto endpoint = stream_.socket().remote_endpoint(ec);
        remote_ = ec ? "unknown" : endpoint.address().to_string();
        shared_->metrics->ConnectionOpened();
    }
    ~Session() { shared_->metrics->ConnectionClosed(); }

    void Start() { net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); }); }

private:
    void Read() {
        parser_.emplace();
        parser_->body_limit(kMaxBodyBytes);
        parser_->header_limit(kMaxHeaderBytes);
        stream_.expires_after(kIdleTimeout);
        http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    void OnRead(beast::error_code ec, std::size_t) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset || ec == net::error::eof)
            return Close();
        started_ = std::chrono::steady_clock::now();
        method_ = "-";
        path_ = "-";
        route_ = "unreadable";
        account_.clear();
        if (ec == http::error::body_limit) return Fail(413, "body_too_large", "request body is larger than 64 KiB");
        if (ec == http::error::header_limit) return Fail(431, "headers_too_large", "request headers are larger than 16 KiB");
        if (ec) return Fail(400, "bad_request", "the request is not valid HTTP/1.1");

        auto& req = parser_->get();
        keepAlive_ = req.keep_alive();
        version_ = req.version();
        // One request object per connection, reused: its strings keep their capacity. Handlers
        // that answer later copy what they need, and the next request is read only after the reply.
        HttpRequest& request = request_;
        request.method = req.method();
        std::string_view target = req.target();
        std::size_t question = target.find('?');
        request.path.assign(target.substr(0, question));
        request.query.clear();
        if (question != std::string_view::npos) request.query = ParseQuery(target.substr(question + 1));
        request.body = std::move(req.body());
        request.authorization.assign(req[http::field::authorization]);
        request.remoteAddress = remote_;
        method_.assign(req.method_string());
        LoggablePath(request.path, path_);

        shared_->inFlight.fetch_add(1);
        counted_ = true;
        stream_.expires_never();
        // The reply holds a plain pointer (small enough for std::function to keep without a heap
        // block); the session keeps itself alive until the reply has come.
        self_ = shared_from_this();
        shared_->router->Dispatch(request, [session = this](HttpResponse response) { session->OnReply(std::move(response)); },
                                  route_);
    }

    // Handlers may answer on our strand (most do, at once) or from the storage thread; the write
    // always happens on our strand, without a detour through the queue when already there.
    void OnReply(HttpResponse response) {
        net::dispatch(stream_.get_executor(), [this, response = std::move(response)]() mutable {
            std::shared_ptr<Session> self = std::move(self_);
            Write(std::move(response), false);
        });
    }

    void Fail(int status, std::string_view code, std::string_view message) {
        Write(ErrorReply(status, code, message), true);
    }

    void Write(HttpResponse response, bool close) {
        account_ = response.account;
        status_ = response.status;
        bool keepAlive = keepAlive_ && !close;
        // The reply is one string written in one go, the same bytes Beast's serializer wrote:
        // building and serializing its header map took a quarter of a short request's instructions.
        auto reply = std::make_shared<std::string>();
        std::string_view reason = http::obsolete_reason(static_cast<http::status>(response.status));
        reply->reserve(160 + response.body.size());
        reply->append(version_ == 10 ? "HTTP/1.0 " : "HTTP/1.1 ").append(std::to_string(response.status));
        reply->append(" ").append(reason).append("\r\nServer: vantor-backend\r\nContent-Type: ").append(response.contentType);
        // HTTP/1.1 keeps the connection unless told otherwise; 1.0 closes it unless told otherwise.
        if (version_ == 10 && keepAlive) reply->append("\r\nConnection: keep-alive");
        if (version_ != 10 && !keepAlive) reply->append("\r\nConnection: close");
        reply->append("\r\nContent-Length: ").append(std::to_string(response.body.size()));
        reply->append("\r\n\r\n").append(response.body);
        stream_.expires_after(kIdleTimeout);
        net::async_write(stream_, net::buffer(*reply), [self = shared_from_this(), reply, keepAlive](beast::error_code ec, std::size_t) {
            self->OnWrite(ec, !keepAlive);
        });
    }

    void OnWrite(beast::error_code ec, bool needEof) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        shared_->metrics->CountRequest(route_, status_, seconds);
        // Tickets and secrets never reach this line: only method, path, route, outcome.
        spdlog::info("request method={} path=\"{}\" route=\"{}\" status={} ms={:.2f} remote={} account={}", method_,
                     path_, route_, status_, seconds * 1000.0, remote_, account_.empty() ? "-" : account_);
        if (counted_) {
            shared_->inFlight.fetch_sub(1);
            counted_ = false;
        }
        if (ec || needEof) return Close();
        Read();
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.socket().close(ignored);
    }

    Stream stream_;
    std::shared_ptr<HttpShared> shared_;
    std::shared_ptr<Session> self_;  // set while a handler holds the reply
    HttpRequest request_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    bool keepAlive_ = false;
    unsigned version_ = 11;
    bool counted_ = false;
    std::chrono::steady_clock::time_point started_{};
    std::string method_, path_, route_, account_;
    int status_ = 0;
};

}  // namespace

HttpServer::HttpServer(net::io_context& ioc, const Router& router, Metrics& metrics)
    : ioc_(ioc), shared_(std::make_shared<HttpShared>()), acceptor_(net::make_strand(ioc)), acceptRetry_(acceptor_.get_executor()) {
    shared_->router = &router;
    shared_->metrics = &metrics;
}

HttpServer::~HttpServer() {
    // The request threads have stopped by now, so the acceptor is ours alone.
    beast::error_code ignored;
    acceptRetry_.cancel();
    acceptor_.close(ignored);
}

Result<tcp::endpoint> HttpServer::Listen(const std::string& host, std::uint16_t port) {
    beast::error_code ec;
    tcp::resolver resolver(ioc_);
    auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || results.empty()) return Error{ErrorKind::Internal, "cannot resolve listen address " + host + ": " + ec.message()};
    tcp::endpoint endpoint = results.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) return Error{ErrorKind::Internal, "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message()};
    auto bound = acceptor_.local_endpoint(ec);
    if (ec) return Error{ErrorKind::Internal, "cannot read the bound address: " + ec.message()};
    Accept();
    return bound;
}

void HttpServer::StopAccepting() {
    net::dispatch(acceptor_.get_executor(), [this] {
        beast::error_code ignored;
        acceptRetry_.cancel();
        acceptor_.close(ignored);
    });
}

void HttpServer::Accept() {
    acceptor_.async_accept(net::make_strand(ioc_), [this](beast::error_code ec, Stream::socket_type socket) {
        if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
        if (!ec) {
            std::make_shared<Session>(std::move(socket), shared_)->Start();
            return Accept();
        }
        // Out of descriptors or memory: retrying at once would only spin; give closes a moment.
        spdlog::warn("accept failed error=\"{}\"", ec.message());
        acceptRetry_.expires_after(std::chrono::milliseconds(50));
        acceptRetry_.async_wait([this](beast::error_code waitError) {
            if (!waitError && acceptor_.is_open()) Accept();
        });
    });
}

}  // namespace vantor::backend
