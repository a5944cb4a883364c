'use strict';
// Reference backend of the dress-up game: Socket.IO (Engine.IO 3 clients allowed) and HTTP on one
// port, everything stored in SQLite, or in PostgreSQL shared by several nodes joined through Redis.
//
//   node src/index.js [--port 8080] [--host 127.0.0.1] [--data DIR | --data :memory: | --store postgres://...]
//                     [--redis redis://...] [--max-user-nodes N] [--pool N] [--packages DIR] [--dev] [--test-mode]
//                     [--log-reads] [--mail-dir DIR]
//
// Prints "listening on PORT" on stdout once ready; logs go to stderr. Exit codes: 2 bad options,
// 3 the database cannot be reached or migrated, 4 Redis cannot be reached.

const http = require('node:http');
const path = require('node:path');
const { Server } = require('socket.io');
const { openStore, MAX_USER_TREE_NODES } = require('./store');
const { joinCluster } = require('./cluster');
const { Accounts } = require('./accounts');
const { MemoryRateLimiter } = require('./ratelimit');
const { RedisRateLimiter } = require('./ratelimit-redis');
const { attachRealtime } = require('./realtime');
const { createApp } = require('./http');
const { seedCatalogue } = require('./store-api/achievements');
const { MemoryPresence, RedisPresence } = require('./presence');
const { FolderMail, NoMail } = require('./mail');
const os = require('node:os');
const { log } = require('./log');

const MAX_MESSAGE_BYTES = 1_000_000;

function parseArgs(argv) {
  const o = { port: 8080, host: '127.0.0.1', data: path.join(__dirname, '..', 'data'), dev: false, testMode: false,
    logReads: false, store: null, redis: null, maxUserNodes: MAX_USER_TREE_NODES, poolSize: 20 };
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
    else if (a === '--store') o.store = value();
    else if (a === '--redis') o.redis = value();
    else if (a === '--max-user-nodes') {
      o.maxUserNodes = Number(value());
      if (!Number.isInteger(o.maxUserNodes) || o.maxUserNodes < 1) throw new Error('--max-user-nodes must be a positive integer');
    } else if (a === '--pool') {
      o.poolSize = Number(value());
      if (!Number.isInteger(o.poolSize) || o.poolSize < 1 || o.poolSize > 1000) throw new Error('--pool must be 1..1000');
    }
    else if (a === '--packages') o.packages = value();
    else if (a === '--dev') o.dev = true;
    else if (a === '--test-mode') o.testMode = true;
    else if (a === '--log-reads') o.logReads = true;
    else if (a === '--mail-dir') o.mailDir = value();
    else throw new Error(`unknown option ${a}`);
  }
  if (o.store && !/^postgres(ql)?:\/\//.test(o.store)) throw new Error('--store takes a postgres:// URL');
  if (o.redis && !/^rediss?:\/\//.test(o.redis)) throw new Error('--redis takes a redis:// URL');
  // An SQLite file belongs to one process: several nodes need a shared PostgreSQL.
  if (o.redis && !o.store) throw new Error('--redis needs --store postgres://...');
  return o;
}

// The game's own catalogue entry and remote settings, created on first start; its achievements
// and scoreboards come from the data file at every start (the file may have grown).
async function seed(store) {
  if ((await store.read(['games', 'dress-game'])) === undefined) {
    await store.set(['games', 'dress-game'], {
      name: 'Dress Up',
      type: 'dress-up',
      description: 'Dress the avatar, share outfits, collect style points.',
      price: 0,
      active: true,
      settings: { last_db_version: 1 },
    });
  }
  await seedCatalogue(store);
}

// Where mail is written instead of sent: --mail-dir, else in development and test mode the
// folder "mail" of the data folder (of the temporary folder for :memory: and PostgreSQL).
function mailFolder(options) {
  if (options.mailDir) return path.resolve(options.mailDir);
  if (!options.dev && !options.testMode) return null;
  if (!options.store && options.data !== ':memory:') return path.resolve(options.data, 'mail');
  return path.join(os.tmpdir(), `dressup-mail-${process.pid}`);
}

class StartError extends Error {
  constructor(message, code) {
    super(message);
    this.exitCode = code;
  }
}

// Where the data lives, for the log: never the password of a store URL.
function where(options) {
  if (!options.store) return `data ${options.data}`;
  try {
    const u = new URL(options.store);
    return `store postgres://${u.host}${u.pathname}`;
  } catch {
    return 'store postgres';
  }
}

// Nodes on one database form one cluster, whatever else shares their Redis.
function clusterName(options) {
  if (!options.store) return `dressup#${path.resolve(options.data)}`;
  const u = new URL(options.store);
  return `dressup#${u.hostname}:${u.port || 5432}${u.pathname}`;
}

async function start(options) {
  let store;
  try {
    store = await openStore({ ...options, log });
  } catch (e) {
    throw new StartError(`cannot open the ${options.store ? 'database' : 'data folder'}: ${e.message}`, 3);
  }
  let cluster = null;
  try {
    await seed(store);
  } catch (e) {
    await store.close();
    throw new StartError(`cannot open the database: ${e.message}`, 3);
  }
  // Sign-in limits count per cluster when there is one.
  let limiter = options.limiter || new MemoryRateLimiter();
  if (options.redis && !options.limiter) {
    limiter = new RedisRateLimiter(options.redis, { log, prefix: `${clusterName(options)}:rl:` });
    try {
      await limiter.connect();
    } catch (e) {
      await limiter.close();
      await store.close();
      throw new StartError(`cannot reach Redis at ${options.redis}: ${e.message}`, 4);
    }
  }
  const accounts = new Accounts(store, { dev: options.dev, limiter });
  let presence = new MemoryPresence();
  if (options.redis) {
    presence = new RedisPresence(options.redis, { log, prefix: `${clusterName(options)}:` });
    try {
      await presence.connect();
    } catch (e) {
      await presence.close();
      await limiter.close?.();
      await store.close();
      throw new StartError(`cannot reach Redis at ${options.redis}: ${e.message}`, 4);
    }
  }
  const mailDir = mailFolder(options);
  const mail = mailDir ? new FolderMail(mailDir) : new NoMail();
  if (mailDir) log(`mail folder ${mailDir}`);
  const hanging = new Set();
  const app = createApp({ store, accounts, testMode: options.testMode, log, hanging, packages: options.packages,
    presence, mail });
  const server = http.createServer(app);
  const io = new Server(server, {
    allowEIO3: true,
    serveClient: false,
    maxHttpBufferSize: MAX_MESSAGE_BYTES,
  });
  if (options.redis) {
    try {
      cluster = await joinCluster(io, options.redis, { log, name: clusterName(options) });
    } catch (e) {
      await limiter.close?.();
      await store.close();
      throw new StartError(`cannot reach Redis at ${options.redis}: ${e.message}`, 4);
    }
  }
  attachRealtime(io, { store, accounts, testMode: options.testMode, log, logReads: options.logReads, cluster, presence });

  let closing = false;
  const stop = () => {
    if (closing) return;
    closing = true;
    log('shutting down');
    for (const res of hanging) res.destroy();
    io.close();
    server.close(async () => {
      await Promise.resolve(store.close()).catch(() => {});
      if (cluster) await cluster.close().catch(() => {});
      if (limiter.close) await limiter.close().catch(() => {});
      await presence.close().catch(() => {});
      process.exit(0);
    });
    server.closeAllConnections?.();
    setTimeout(() => process.exit(0), 3000).unref();
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);

  server.listen(options.port, options.host, () => {
    const { port } = server.address();
    log(`started${options.dev ? ' (dev)' : ''}${options.testMode ? ' (test mode)' : ''}, ${where(options)}` +
      `${cluster ? ', joined through Redis' : ''}`);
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
  start(options).catch((e) => {
    process.stderr.write(`${e.message}\n`);
    process.exit(e.exitCode || 1);
  });
}

module.exports = { start, parseArgs, seed, MAX_MESSAGE_BYTES };
