// CPU time spent by processes over an interval, read from /proc: a figure that holds up on a
// loaded machine, where wall-clock frame intervals mostly measure the other work.
import { readFileSync, readdirSync } from "node:fs";

const TICK_MS = 10; // USER_HZ is 100 on Linux

function stat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = text.slice(text.lastIndexOf(")") + 2).split(" ");
    return {
      comm: text.slice(text.indexOf("(") + 1, text.lastIndexOf(")")),
      ppid: Number(fields[1]),
      ms: (Number(fields[11]) + Number(fields[12])) * TICK_MS,
    };
  } catch {
    return undefined; // gone
  }
}

function allProcesses() {
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map(Number);
}

// The app's processes by role (the app itself, its web processes, the rest) and the X server
// this benchmark runs on: the Xvfb started beside one of this process's ancestors.
export function strokeProcesses(appPid) {
  const table = new Map(
    allProcesses()
      .map((pid) => [pid, stat(pid)])
      .filter(([, s]) => s),
  );
  const roles = { app: [appPid], web: [], other: [], x: [] };
  const descend = (pid) => {
    for (const [child, s] of table) {
      if (s.ppid !== pid) continue;
      (s.comm.startsWith("WebKitWebProces") ? roles.web : roles.other).push(
        child,
      );
      descend(child);
    }
  };
  descend(appPid);
  for (let pid = process.pid; pid > 1; pid = table.get(pid)?.ppid ?? 1) {
    for (const [child, s] of table)
      if (s.ppid === pid && s.comm === "Xvfb") roles.x.push(child);
  }
  return roles;
}

// CPU milliseconds used so far by each role's processes.
export function cpuByRole(roles) {
  return Object.fromEntries(
    Object.entries(roles).map(([role, pids]) => [
      role,
      pids.reduce((sum, pid) => sum + (stat(pid)?.ms ?? 0), 0),
    ]),
  );
}
