'use strict';
// engine.io writes each packet of a flush as a WebSocket frame of its own, and ws writes each
// frame with a system call of its own: a burst of acknowledgements (a client with several
// requests in flight) leaves as a burst of TCP segments, each waking the client. Corking the TCP
// socket for the length of one flush sends the whole burst in one write.
//
// This reaches into engine.io's WebSocket transport (`transport.socket` is the ws socket,
// `_socket` its net.Socket), so it checks what it finds and leaves anything else untouched.

function coalesceFlushes(engineSocket) {
  const transport = engineSocket && engineSocket.transport;
  if (!transport || transport.name !== 'websocket' || transport.coalesced) return;
  const tcp = transport.socket && transport.socket._socket;
  if (!tcp || typeof tcp.cork !== 'function' || typeof tcp.uncork !== 'function') return;
  const send = transport.send;
  if (typeof send !== 'function') return;
  transport.coalesced = true;
  transport.send = function sendCorked(packets) {
    tcp.cork();
    try {
      return send.call(this, packets);
    } finally {
      tcp.uncork();
    }
  };
}

module.exports = { coalesceFlushes };
