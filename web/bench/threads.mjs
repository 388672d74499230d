// CPU and memory of everything this process started (a browser and all of
// its processes, a driver and its X server), read from /proc: the
// scheduler's run time of every thread (/proc/PID/task/TID/schedstat, in
// nanoseconds, not the 10-ms ticks of /proc/PID/stat) and each process's
// proportional set size (smaps_rollup).
import {readFileSync, readdirSync} from 'node:fs';

const read = (path) => {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return null;  // gone meanwhile
  }
};

// The processes descended from this one: pid -> start time (in clock ticks
// since boot), which tells a process from a later one with the same pid.
function descendants() {
  const parent = new Map(), start = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(name)) continue;
    const stat = read(`/proc/${name}/stat`);
    if (!stat) continue;
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(name), Number(f[1]));
    start.set(Number(name), f[19]);
  }
  const out = new Map();
  for (const pid of parent.keys()) {
    for (let p = parent.get(pid); p > 1; p = parent.get(p)) {
      if (p === process.pid) {
        out.set(pid, start.get(pid));
        break;
      }
    }
  }
  return out;
}

// Run time so far of every thread of those processes, by thread (pid, tid,
// start time): compared thread by thread, one that ends between two
// readings loses only its last moments.
export function threadTimes() {
  const out = new Map();
  for (const [pid, started] of descendants()) {
    let tasks;
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch { continue; }
    for (const tid of tasks) {
      const s = read(`/proc/${pid}/task/${tid}/schedstat`);
      if (s) out.set(`${pid}/${tid}@${started}`, Number(s.split(' ')[0]));
    }
  }
  return out;
}

// Share of one core between two readings `ms` apart.
export const coreShare = (a, z, ms) =>
  [...z].reduce((sum, [key, ns]) => sum + ns - (a.get(key) ?? 0), 0) / 1e6 / ms;

// The proportional set size of them all, in bytes: shared pages counted once
// in all, a share to each process that maps them.
export function memory() {
  let kb = 0;
  for (const pid of descendants().keys()) {
    const m = /^Pss:\s+(\d+) kB/m.exec(read(`/proc/${pid}/smaps_rollup`) || '');
    if (m) kb += Number(m[1]);
  }
  return kb * 1024;
}
