'use strict';
// Fewer, larger TCP writes for bursts of packets (a client with several requests in flight).
//
// engine.io flushes its write buffer the moment a packet is queued, and ws writes each packet as a
// frame with a system call of its own. Two changes, both per connection:
// - A flush waits until the current turn's callbacks and promise continuations have run
//   (process.nextTick), so the acknowledgements of every request that arrived in one read go
//   out in one flush instead of one flush for the first and another for the rest.
// - The TCP socket is corked for the length of a flush, so that flush is one write.
//
// This reaches into engine.io's socket (`flush`) and its WebSocket transport (`transport.socket`
// is the ws socket, `_socket` its net.Socket), so it checks what it finds and leaves anything
// else untouched.

function deferFlushes(engineSocket) {
  if (!engineSocket || engineSocket.flushDeferred || typeof engineSocket.flush !== 'function') return;
  const flush = engineSocket.flush;
  let scheduled = false;
  engineSocket.flushDeferred = true;
  // A tick queued from a promise continuation runs once every continuation queued so far has
  // run, before the event loop polls again: no timer, no extra latency worth measuring.
  engineSocket.flush = function deferredFlush() {
    if (scheduled) return;
    scheduled = true;
    process.nextTick(() => {
      scheduled = false;
      flush.call(engineSocket);
    });
  };
}

function corkTransport(engineSocket) {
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

function coalesceFlushes(engineSocket) {
  deferFlushes(engineSocket);
  corkTransport(engineSocket);
}

module.exports = { coalesceFlushes };
