'use strict';
// Write latency against the size of the tree around the write: the same small writes into a
// user tree of a few nodes and into one of 400,000 nodes, through the real server, sequentially
// (each waits for its acknowledgement). Prints one line per write kind and a last line
//   tree_write_ratio worst=R target=2 PASS|FAIL
// where R is the worst median(large)/median(empty) over the kinds.
//
//   node bench/tree-write.js [--postgres | --store postgres://...] [--nodes 400000] [--writes 300]
// --postgres starts a throwaway PostgreSQL cluster for the run.

const { startServer, signedIn } = require('../test/helpers');

function arg(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 ? process.argv[i + 1] : fallback;
}

const NODES = Number(arg('--nodes', 400000));
const WRITES = Number(arg('--writes', 300));
let STORE = arg('--store', null);
const BATCH = 10000; // leaves per bulk write: under the server's 20,000-node limit with the batch's object

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

async function timeWrites(c, user) {
  const kinds = {
    'INSERT under the big object': (i) => ['INSERT', `/users/${user}/data/items/`, `n${i}`, { v: i }],
    'UPDATE of its owner (merge)': (i) => ['UPDATE', `/users/${user}/data/`, { items: { [`m${i}`]: { v: i } } }],
    'UPDATE of a sibling leaf': (i) => ['UPDATE', `/users/${user}/data/settings/`, { volume: i }],
  };
  const out = {};
  for (const [name, make] of Object.entries(kinds)) {
    for (let i = 0; i < 20; i++) await c.emit(...make(`w${i}`)); // warm-up
    const times = [];
    for (let i = 0; i < WRITES; i++) {
      const t = process.hrtime.bigint();
      const ack = await c.emit(...make(i));
      times.push(Number(process.hrtime.bigint() - t) / 1e6);
      if (ack.length !== 2) throw new Error(`${name}: ${JSON.stringify(ack)}`);
    }
    out[name] = { p50: quantile(times, 0.5), p99: quantile(times, 0.99) };
  }
  return out;
}

async function main() {
  let pg = null;
  if (process.argv.includes('--postgres')) {
    pg = await require('../test/services').startPostgres();
    STORE = pg.adminUrl;
  }
  try {
    await run();
  } finally {
    if (pg) pg.stop();
  }
}

async function run() {
  const server = await startServer(STORE ? ['--store', STORE] : []);
  try {
    const small = await signedIn(server, 'smalltree');
    const big = await signedIn(server, 'bigtree');
    await small.emit('INSERT', '/users/smalltree/data/items/', 'seed', { v: 0 });
    const built = Date.now();
    for (let n = 0, b = 0; n < NODES; b++) {
      const batch = {};
      for (let i = 0; i < BATCH && n < NODES; i++, n++) batch[`i${i}`] = n;
      const ack = await big.emit('INSERT', '/users/bigtree/data/items/', `b${b}`, batch);
      if (ack.length !== 2) throw new Error(`building: ${JSON.stringify(ack)}`);
    }
    process.stderr.write(`built ${NODES} nodes in ${((Date.now() - built) / 1000).toFixed(1)} s\n`);
    const empty = await timeWrites(small, 'smalltree');
    const large = await timeWrites(big, 'bigtree');
    let worst = 0;
    console.log(`store: ${STORE ? 'postgres' : 'sqlite'}, ${WRITES} sequential writes per kind`);
    console.log('kind                           | small tree p50/p99 ms | 400k tree p50/p99 ms | ratio p50');
    for (const name of Object.keys(empty)) {
      const r = large[name].p50 / empty[name].p50;
      worst = Math.max(worst, r);
      console.log(`${name.padEnd(30)} | ${empty[name].p50.toFixed(3)} / ${empty[name].p99.toFixed(3)}`.padEnd(56) +
        `| ${large[name].p50.toFixed(3)} / ${large[name].p99.toFixed(3)}`.padEnd(23) + `| ${r.toFixed(2)}`);
    }
    console.log(`tree_write_ratio worst=${worst.toFixed(2)} target=2 ${worst <= 2 ? 'PASS' : 'FAIL'}`);
    small.close();
    big.close();
  } finally {
    await server.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
