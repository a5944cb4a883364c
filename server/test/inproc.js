'use strict';
// The server's HTTP and realtime sides in the test's own process, on the store of this pass, so
// a test can arrange rows and tree nodes no route writes (friendships, outfits) and look at
// what was stored.

const http = require('node:http');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Server } = require('socket.io');
const { openStore } = require('../src/store');
const { Accounts } = require('../src/accounts');
const { MemoryPresence } = require('../src/presence');
const { FolderMail } = require('../src/mail');
const { createApp } = require('../src/http');
const { attachRealtime } = require('../src/realtime');
const { seed } = require('../src/index');
const { freshDatabase, PG_ADMIN } = require('./helpers');

async function inProcess() {
  const store = PG_ADMIN ? await openStore({ store: await freshDatabase() }) : await openStore({ data: ':memory:' });
  await seed(store);
  const mailDir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-mail-test-'));
  const accounts = new Accounts(store, {});
  const presence = new MemoryPresence();
  const logs = [];
  const log = (...a) => logs.push(a.join(' '));
  const app = createApp({ store, accounts, log, hanging: new Set(), presence, mail: new FolderMail(mailDir) });
  const server = http.createServer(app);
  const io = new Server(server, { allowEIO3: true, serveClient: false });
  attachRealtime(io, { store, accounts, log, presence });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const { port } = server.address();
  return {
    port,
    url: `http://127.0.0.1:${port}`,
    store,
    accounts,
    presence,
    mailDir,
    stderr: () => logs.join('\n'),
    async stop() {
      io.close();
      server.closeAllConnections?.();
      await new Promise((r) => server.close(r));
      await store.close();
      fs.rmSync(mailDir, { recursive: true, force: true });
    },
  };
}

// Every row of every table, as JSON text: what a copy of the database would hold.
async function dumpTables(store) {
  const tables = PG_ADMIN
    ? (await store.sqlAll("SELECT tablename AS name FROM pg_tables WHERE schemaname = 'public'")).map((r) => r.name)
    : (await store.sqlAll("SELECT name FROM sqlite_master WHERE type = 'table'")).map((r) => r.name);
  let out = '';
  for (const t of tables) {
    const rows = await store.sqlAll(`SELECT * FROM ${t}`);
    out += JSON.stringify(rows.map((r) => Object.fromEntries(Object.entries(r)
      .map(([k, v]) => [k, Buffer.isBuffer(v) ? v.toString('latin1') : v]))));
  }
  return out;
}

module.exports = { inProcess, dumpTables };
