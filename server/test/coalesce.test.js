'use strict';
// Flush coalescing: packets queued in one turn leave in one flush, and that flush is one corked
// write. Checked on stand-ins for engine.io's socket and transport, so the counts are exact.

const { test } = require('node:test');
const assert = require('node:assert/strict');
const { coalesceFlushes } = require('../src/coalesce');

function fakeConnection() {
  const calls = [];
  const tcp = { cork: () => calls.push('cork'), uncork: () => calls.push('uncork') };
  const transport = {
    name: 'websocket',
    socket: { _socket: tcp },
    send(packets) { calls.push(`send ${packets.join(',')}`); },
  };
  const conn = {
    transport,
    writeBuffer: [],
    flush() {
      if (this.writeBuffer.length) this.transport.send(this.writeBuffer.splice(0));
    },
    sendPacket(p) {
      this.writeBuffer.push(p);
      this.flush();
    },
  };
  return { conn, calls };
}

test('packets queued in one turn, promise continuations included, leave in one corked write', async () => {
  const { conn, calls } = fakeConnection();
  coalesceFlushes(conn);
  coalesceFlushes(conn); // a second hook (the upgrade event) must not wrap twice
  conn.sendPacket('a');
  await Promise.resolve();
  conn.sendPacket('b');
  await Promise.resolve().then(() => conn.sendPacket('c'));
  assert.deepEqual(calls, [], 'nothing is written inside the turn');
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(calls, ['cork', 'send a,b,c', 'uncork']);
  conn.sendPacket('d');
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(calls.slice(3), ['cork', 'send d', 'uncork'], 'a later turn flushes again');
});

test('a transport send that throws still uncorks, and other transports are left alone', async () => {
  const { conn, calls } = fakeConnection();
  conn.transport.send = () => { throw new Error('write after end'); };
  coalesceFlushes(conn);
  assert.throws(() => conn.transport.send(['x']), /write after end/);
  assert.deepEqual(calls, ['cork', 'uncork']);

  const polling = fakeConnection();
  polling.conn.transport.name = 'polling';
  const send = polling.conn.transport.send;
  coalesceFlushes(polling.conn);
  assert.equal(polling.conn.transport.send, send);
});
