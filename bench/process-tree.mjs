// The processes of the app: the one started and all its descendants (the web and network
// processes), read from /proc.
import { readFileSync, readdirSync } from "node:fs";

// /proc/<pid>/stat split after the command name, which may hold spaces and parentheses: index 0
// is the state (field 3), so field n is at index n - 3.
function statOf(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const close = stat.lastIndexOf(")");
  return { comm: stat.slice(stat.indexOf("(") + 1, close), fields: stat.slice(close + 2).split(" ") };
}

// rootPid and every process below it.
export function descendants(rootPid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const ppid = Number(statOf(entry).fields[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {} // gone meanwhile
  }
  const all = [rootPid];
  for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) ?? []));
  return all;
}

// Each process of the tree: pid → {comm, ticks} (user plus system CPU time, fields 14 and 15).
export function cpuOfTree(rootPid) {
  const tree = new Map();
  for (const pid of descendants(rootPid)) {
    try {
      const { comm, fields } = statOf(pid);
      tree.set(pid, { comm, ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {} // gone meanwhile
  }
  return tree;
}
