#pragma once

#include <chrono>

namespace varnolt::test {

// A server that takes connections on a loopback port and never says a word: the kernel
// completes each handshake from the listen queue, and nothing ever answers. The stand-in's
// driver reaches it when PGPORT names its port, or on another loopback address at the
// stand-in's own port. Closing it turns its callers away.
class SilentServer {
 public:
  // Listens on the address (IPv4, dotted) and port; port 0 takes any free one.
  explicit SilentServer(const char* address = "127.0.0.1", int port = 0);
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int port() const { return port_; }

  // Whether a caller's handshake completes within `within`: it then waits for an answer.
  bool called(std::chrono::milliseconds within) const;

 private:
  int socket_;
  int port_ = 0;
};

}  // namespace varnolt::test
