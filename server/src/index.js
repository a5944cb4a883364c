'use strict';
// Reference backend of the dress-up game: Socket.IO (Engine.IO 3 clients allowed) and HTTP on one
// port, everything stored in SQLite.
//
//   node src/index.js [--port 8080] [--host 127.0.0.1] [--data DIR | --data :memory:] [--dev] [--test-mode]
//                     [--log-reads]
//
// Prints "listening on PORT" on stdout once ready; logs go to stderr.

const http = require('node:http');
const path = require('node:path');
const { Server } = require('socket.io');
const { Store } = require('./store');
const { Accounts } = require('./accounts');
const { MemoryRateLimiter } = require('./ratelimit');
const { attachRealtime } = require('./realtime');
const { createApp } = require('./http');
const { log } = require('./log');

const MAX_MESSAGE_BYTES = 1_000_000;

function parseArgs(argv) {
  const o = { port: 8080, host: '127.0.0.1', data: path.join(__dirname, '..', 'data'), dev: false, testMode: false,
    logReads: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--port') {
      o.port = Number(value());
      if (!Number.isInteger(o.port) || o.port < 0 || o.port > 65535) throw new Error('--port must be 0..65535');
    } else if (a === '--host') o.host = value();
    else if (a === '--data') o.data = value();
    else if (a === '--dev') o.dev = true;
    else if (a === '--test-mode') o.testMode = true;
    else if (a === '--log-reads') o.logReads = true;
    else throw new Error(`unknown option ${a}`);
  }
  return o;
}

// The game's own catalogue entry and remote settings, created on first start.
function seed(store) {
  if (store.read(['games', 'dress-game']) !== undefined) return;
  store.set(['games', 'dress-game'], {
    name: 'Dress Up',
    type: 'dress-up',
    description: 'Dress the avatar, share outfits, collect style points.',
    price: 0,
    active: true,
    settings: { last_db_version: 1 },
  });
}

function start(options) {
  const store = new Store(options.data);
  seed(store);
  const accounts = new Accounts(store, { dev: options.dev, limiter: options.limiter || new MemoryRateLimiter() });
  const hanging = new Set();
  const app = createApp({ store, accounts, testMode: options.testMode, log, hanging });
  const server = http.createServer(app);
  const io = new Server(server, {
    allowEIO3: true,
    serveClient: false,
    maxHttpBufferSize: MAX_MESSAGE_BYTES,
  });
  attachRealtime(io, { store, accounts, testMode: options.testMode, log, logReads: options.logReads });

  let closing = false;
  const stop = () => {
    if (closing) return;
    closing = true;
    log('shutting down');
    for (const res of hanging) res.destroy();
    io.close();
    server.close(() => {
      store.close();
      process.exit(0);
    });
    server.closeAllConnections?.();
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);

  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    log(`started${options.dev ? ' (dev)' : ''}${options.testMode ? ' (test mode)' : ''}, data ${options.data}`);
    process.stdout.write(`listening on ${port}\n`);
  });
  return { server, io, store };
}

if (require.main === module) {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (e) {
    process.stderr.write(`${e.message}\n`);
    process.exit(2);
  }
  process.on('uncaughtException', (e) => log('uncaught:', e && e.stack ? e.stack : String(e)));
  process.on('unhandledRejection', (e) => log('unhandled:', e && e.stack ? e.stack : String(e)));
  start(options);
}

module.exports = { start, parseArgs, MAX_MESSAGE_BYTES };
