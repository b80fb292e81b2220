#pragma once

namespace varnolt::test {

// A server that takes connections on a loopback port and never says a word: the kernel
// completes each handshake from the listen queue, and nothing ever answers. The stand-in's
// driver reaches it when PGPORT names its port.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

}  // namespace varnolt::test
