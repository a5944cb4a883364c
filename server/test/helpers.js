'use strict';
// Starts the real server as a child process and talks to it with socket.io-client 2 (the same
// Engine.IO revision 3 as the game) and fetch.

const { spawn } = require('node:child_process');
const http = require('node:http');
const path = require('node:path');
const ioClient = require('socket.io-client');

const ENTRY = path.join(__dirname, '..', 'src', 'index.js');

// The store a test server runs on: SQLite in memory, or (in the PostgreSQL pass of `npm test`,
// DRESSUP_TEST_PG = the cluster's admin URL) a new empty database of its own.
const PG_ADMIN = process.env.DRESSUP_TEST_PG || '';
const REDIS = process.env.DRESSUP_TEST_REDIS || '';
let databases = 0;

async function freshDatabase() {
  const { Client } = require('pg');
  const name = `t${process.pid}_${++databases}`;
  const c = new Client({ connectionString: PG_ADMIN });
  await c.connect();
  try {
    await c.query(`CREATE DATABASE ${name}`);
  } finally {
    await c.end();
  }
  return PG_ADMIN.replace(/\/[^/]*$/, `/${name}`);
}

async function storeArgs() {
  return PG_ADMIN ? ['--store', await freshDatabase()] : ['--data', ':memory:'];
}

// Resolves once the server printed "listening on PORT".
async function startServer(args = []) {
  const own = args.includes('--data') || args.includes('--store') ? [] : await storeArgs();
  return spawnServer([...own, ...args]);
}

function spawnServer(args) {
  const proc = spawn(process.execPath, [ENTRY, '--port', '0', ...args],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let stdout = '';
  let stderr = '';
  let closed = false;
  proc.stderr.on('data', (d) => { stderr += d; });
  proc.on('close', () => { closed = true; });
  return new Promise((resolve, reject) => {
    proc.on('exit', (code) => reject(new Error(`server exited with ${code}: ${stderr}`)));
    proc.stdout.on('data', (d) => {
      stdout += d;
      const m = /^listening on (\d+)\n/.exec(stdout);
      if (!m) return;
      const port = Number(m[1]);
      resolve({
        port,
        url: `http://127.0.0.1:${port}`,
        proc,
        stdout: () => stdout,
        stderr: () => stderr,
        // Resolves once the process has exited and its output is all read ("close", not
        // "exit", which may come before the last lines of stderr).
        stop: () => new Promise((done) => {
          proc.removeAllListeners('exit');
          if (closed) return done(proc.exitCode);
          proc.on('close', (code) => done(code));
          if (proc.exitCode === null) proc.kill('SIGTERM');
        }),
      });
    });
  });
}

// A connected client. `emit` resolves with the acknowledgement's argument list; `events` collects
// every "EVENT" payload. `from` is the local address to connect from (any of 127.0.0.0/8), for
// tests of per-address limits.
function connect(server, { from } = {}) {
  const socket = ioClient(server.url, { transports: ['websocket'], reconnection: false, forceNew: true,
    ...(from ? { localAddress: from } : {}) });
  const client = {
    socket,
    events: [],
    emit: (name, ...args) => new Promise((resolve) => socket.emit(name, ...args, (...ack) => resolve(ack))),
    // Waits until `n` events arrived (or a short while), then returns and clears them.
    async take(n = Infinity, ms = 300) {
      const until = Date.now() + ms;
      while (client.events.length < n && Date.now() < until) await sleep(10);
      if (n !== Infinity) await sleep(30); // catch any extra event that should not be there
      return client.events.splice(0);
    },
    close: () => socket.close(),
  };
  socket.on('EVENT', (e) => client.events.push(e));
  return new Promise((resolve, reject) => {
    socket.on('connect', () => resolve(client));
    socket.on('connect_error', reject);
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function post(server, route, body, key) {
  return fetch(server.url + route, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...(key ? { cookie: `auth_key=${key}; ` } : {}) },
    body: JSON.stringify(body),
  });
}

// POST of a JSON body from a given local address (fetch cannot choose one). Resolves to
// {status, headers, text}.
function postFrom(server, from, route, body, key) {
  const data = Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const req = http.request(server.url + route, {
      method: 'POST',
      localAddress: from,
      headers: { 'content-type': 'application/json', 'content-length': data.length,
        ...(key ? { cookie: `auth_key=${key}; ` } : {}) },
    }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, text }));
    });
    req.on('error', reject);
    req.end(data);
  });
}

async function register(server, username, password = 'pw-' + username) {
  const r = await post(server, '/store-api/auth/register',
    { email: `${username}@example.com`, username, password, name: 'Name ' + username });
  if (r.status !== 200) throw new Error(`register ${username}: ${r.status} ${await r.text()}`);
  return password;
}

// Registers `username` and returns a client signed in as that user, with its key.
async function signedIn(server, username) {
  const password = await register(server, username);
  const c = await connect(server);
  const [e0, e1] = await c.emit('LOGIN', username, password);
  if (e0.error !== undefined) throw new Error('login failed: ' + e0.error);
  c.key = e1.key;
  c.password = password;
  return c;
}

module.exports = {
  startServer, spawnServer, storeArgs, freshDatabase, connect, post, postFrom, register, signedIn, sleep, PG_ADMIN, REDIS,
};
