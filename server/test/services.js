'use strict';
// Throwaway PostgreSQL clusters and Redis servers for tests and benchmarks: each in a temporary
// folder, on a free port of 127.0.0.1, gone after stop(). Needs Debian's postgresql (initdb and
// pg_ctl, found under /usr/lib/postgresql/*/bin when not on PATH) and redis-server.
//
// PostgreSQL refuses to run as root: as root the cluster belongs to the "postgres" user and its
// commands run through runuser.

const { spawn, spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.on('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

function pgBin(name) {
  const onPath = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
  if (onPath) return onPath;
  const root = '/usr/lib/postgresql';
  const versions = fs.existsSync(root) ? fs.readdirSync(root).sort((a, b) => Number(b) - Number(a)) : [];
  for (const v of versions) {
    const p = path.join(root, v, 'bin', name);
    if (fs.existsSync(p)) return p;
  }
  throw new Error(`${name} not found: install Debian's postgresql (scripts/bootstrap)`);
}

const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

function runAsOwner(cmd, args, opts = {}) {
  const runuser = ['/usr/sbin/runuser', '/sbin/runuser'].find((p) => fs.existsSync(p)) || 'runuser';
  const [c, a] = asRoot ? [runuser, ['-u', 'postgres', '--', cmd, ...args]] : [cmd, args];
  return execFileSync(c, a, { stdio: ['ignore', 'pipe', 'pipe'], encoding: 'utf8', ...opts });
}

// Resolves to {url(db), adminUrl, port, stop()}; the cluster listens on 127.0.0.1 only and trusts
// local connections (it lives for one run, in a folder only its owner reads).
async function startPostgres({ settings = {} } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-pg-'));
  if (asRoot) execFileSync('chown', ['postgres:', dir]);
  const data = path.join(dir, 'data');
  const port = await freePort();
  runAsOwner(pgBin('initdb'), ['-D', data, '-U', 'postgres', '-A', 'trust', '-E', 'UTF8', '--locale=C', '--no-sync']);
  const conf = {
    listen_addresses: "'127.0.0.1'",
    port: String(port),
    unix_socket_directories: `'${dir}'`,
    max_connections: '300',
    shared_buffers: "'128MB'",
    ...settings,
  };
  fs.appendFileSync(path.join(data, 'postgresql.conf'),
    Object.entries(conf).map(([k, v]) => `${k} = ${v}\n`).join(''));
  runAsOwner(pgBin('pg_ctl'), ['-D', data, '-l', path.join(dir, 'log'), '-w', '-t', '60', 'start']);
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    try {
      runAsOwner(pgBin('pg_ctl'), ['-D', data, '-m', 'immediate', '-w', 'stop']);
    } catch {
      // Already gone.
    }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  const base = `postgres://postgres@127.0.0.1:${port}`;
  return {
    port,
    dir,
    adminUrl: `${base}/postgres`,
    url: (db) => `${base}/${db}`,
    // Stops the cluster without removing it (a database that goes away under a running node).
    pause: () => runAsOwner(pgBin('pg_ctl'), ['-D', data, '-m', 'immediate', '-w', 'stop']),
    resume: () => runAsOwner(pgBin('pg_ctl'), ['-D', data, '-l', path.join(dir, 'log'), '-w', '-t', '60', 'start']),
    stop,
  };
}

// Resolves to {url, port, stop()}.
async function startRedis() {
  const port = await freePort();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-redis-'));
  const spawnIt = () => spawn('redis-server', ['--port', String(port), '--bind', '127.0.0.1', '--save', '',
    '--appendonly', 'no', '--dir', dir], { stdio: ['ignore', 'pipe', 'pipe'] });
  const waitReady = (proc) => new Promise((resolve, reject) => {
    let out = '';
    proc.on('error', (e) => reject(new Error(`redis-server: ${e.message} (install Debian's redis-server)`)));
    proc.on('exit', (code) => reject(new Error(`redis-server exited with ${code}: ${out}`)));
    proc.stdout.on('data', (d) => {
      out += d;
      if (/Ready to accept connections/.test(out)) resolve();
    });
  });
  let proc = spawnIt();
  await waitReady(proc);
  const kill = (p) => new Promise((resolve) => {
    if (p.exitCode !== null || p.signalCode !== null) return resolve();
    p.removeAllListeners('exit');
    p.on('exit', () => resolve());
    p.kill('SIGKILL');
  });
  return {
    port,
    url: `redis://127.0.0.1:${port}`,
    pause: () => kill(proc),
    resume: async () => {
      proc = spawnIt();
      await waitReady(proc);
    },
    stop: async () => {
      await kill(proc);
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

module.exports = { startPostgres, startRedis, freePort };
