'use strict';
// Several server processes on one database: `--redis URL` joins this node to the others through
// the Socket.IO Redis adapter. Every committed tree change is published to the other nodes
// (serverSideEmit, which never comes back to the sender), and each node delivers it to the
// listener rooms of its own sockets (realtime.js).
//
// Redis lost while running: ioredis reconnects on its own (every 0.2..2 s) and publishes what was
// sent meanwhile once it is back; writes and reads go on, because they need only the database.
// Changes published while this node's subscription was down are not seen by its listeners.

const Redis = require('ioredis');
const { createAdapter } = require('@socket.io/redis-adapter');

const CONNECT_TIMEOUT_MS = 3000;
// How long a write's tree lock waits for Redis to take its publication before going on anyway.
const PUBLISH_WAIT_MS = 1000;
const CHANGE = 'tree-change';
const REVOKED = 'key-revoked';

// `name` tells clusters apart on one Redis: nodes of one database form one cluster.
async function joinCluster(io, url, { log = () => {}, name = 'dressup' } = {}) {
  let started = false;
  const options = {
    lazyConnect: true,
    connectTimeout: CONNECT_TIMEOUT_MS,
    maxRetriesPerRequest: null,
    // At start a Redis that is not there is an error to report; later, a reason to retry.
    retryStrategy: (times) => (started ? Math.min(200 * times, 2000) : null),
  };
  const pub = new Redis(url, options);
  const sub = new Redis(url, options);
  let down = false;
  for (const [name, client] of [['publisher', pub], ['subscriber', sub]]) {
    const lost = (why) => {
      if (started && !down) log(`redis ${name} connection lost:`, why);
      if (started) down = true;
    };
    client.on('error', (e) => lost(e.message));
    client.on('close', () => lost('closed'));
    client.on('ready', () => {
      if (started && down) {
        down = false;
        log(`redis ${name} connection back`);
      }
    });
  }
  try {
    await Promise.all([pub.connect(), sub.connect()]);
  } catch (e) {
    pub.disconnect();
    sub.disconnect();
    throw e;
  }
  started = true;
  io.adapter(createAdapter(pub, sub, { key: name }));

  return {
    // Resolves once Redis has taken the publication (a PING behind it on the same connection
    // is answered after it), so a writer that holds the tree's lock until then orders its change
    // before the next writer's on every node. Never waits while Redis is away, nor long.
    publish(change) {
      io.serverSideEmit(CHANGE, JSON.stringify(change));
      if (down || pub.status !== 'ready') return Promise.resolve();
      let timer;
      return Promise.race([
        pub.ping().catch(() => {}),
        new Promise((resolve) => { timer = setTimeout(resolve, PUBLISH_WAIT_MS); }),
      ]).finally(() => clearTimeout(timer));
    },
    // fn(change) for every change another node committed, in the order they arrive.
    onRemote(fn) {
      io.on(CHANGE, (text) => {
        try {
          fn(JSON.parse(text));
        } catch (e) {
          log('bad change from another node:', e.message);
        }
      });
    },
    publishRevoked(keyHash) {
      io.serverSideEmit(REVOKED, keyHash);
    },
    onRevoked(fn) {
      io.on(REVOKED, (keyHash) => {
        if (typeof keyHash === 'string') fn(keyHash);
      });
    },
    async close() {
      started = false;
      await Promise.allSettled([pub.quit(), sub.quit()]);
    },
  };
}

module.exports = { joinCluster };
