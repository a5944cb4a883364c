'use strict';
// The official JavaScript client (socket.io-client@2, Engine.IO revision 3) doing what
// net_roundtrip_bench does: acknowledged GETs, one in flight, ten in flight, or 100 clients.
//
//   node js_client.js URL MODE SECONDS
// Prints: "js MODE roundtrips_per_s=N cpu_us_per_roundtrip=C"

const path = require('node:path');
const io = require(process.env.SOCKET_IO_CLIENT ||
  path.join(__dirname, '..', '..', 'server', 'node_modules', 'socket.io-client'));

const [url, mode, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText);
const clients = mode === 'clients100' ? 100 : 1;
const inFlight = mode === 'inflight10' ? 10 : 1;
if (!['sequential', 'inflight10', 'clients100'].includes(mode) || !(seconds > 0)) {
  process.stderr.write('usage: node js_client.js URL sequential|inflight10|clients100 SECONDS\n');
  process.exit(2);
}

const httpUrl = url.replace(/^ws/, 'http');
let completed = 0;
let stopping = false;
const sockets = [];

function emit(socket) {
  socket.emit('GET', '/games/dress-game/settings/', (e0, e1) => {
    if (e1 === undefined) {
      process.stderr.write('unexpected acknowledgement\n');
      process.exit(1);
    }
    completed++;
    if (!stopping) emit(socket);
  });
}

function connect() {
  return new Promise((resolve, reject) => {
    const socket = io(httpUrl, { transports: ['websocket'], forceNew: true, reconnection: false });
    socket.once('connect', () => resolve(socket));
    socket.once('connect_error', reject);
  });
}

(async () => {
  for (let i = 0; i < clients; i++) sockets.push(await connect());
  for (const socket of sockets) for (let i = 0; i < inFlight; i++) emit(socket);
  await new Promise((r) => setTimeout(r, Math.min(1, seconds / 4) * 1000));
  const startCount = completed;
  const startCpu = process.cpuUsage();
  const startWall = process.hrtime.bigint();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const wall = Number(process.hrtime.bigint() - startWall) / 1e9;
  const cpu = process.cpuUsage(startCpu);
  const count = completed - startCount;
  stopping = true;
  const cpuUs = (cpu.user + cpu.system) / Math.max(count, 1);
  process.stdout.write(`js ${mode} roundtrips_per_s=${(count / wall).toFixed(0)} cpu_us_per_roundtrip=${cpuUs.toFixed(2)}\n`);
  for (const socket of sockets) socket.close();
  process.exit(0);
})().catch((e) => {
  process.stderr.write(`js client failed: ${e && e.message ? e.message : e}\n`);
  process.exit(1);
});
