// A process started for a test that collects its standard output and error; stop() ends it,
// with SIGKILL when SIGTERM has not within 10 s.
import { spawn } from "node:child_process";

export class Child {
  constructor(argv, env, options = {}) {
    this.output = "";
    this.stderr = "";
    this.process = spawn(argv[0], argv.slice(1), { env, stdio: [options.stdin ? "pipe" : "ignore", "pipe", "pipe"] });
    this.exited = new Promise((resolve) => this.process.on("exit", (code, signal) => resolve({ code, signal })));
    this.process.stdout.setEncoding("utf8");
    this.process.stdout.on("data", (d) => (this.output += d));
    this.process.stderr.setEncoding("utf8");
    this.process.stderr.on("data", (d) => (this.stderr += d));
  }
  async stop() {
    if (this.process.exitCode === null && this.process.signalCode === null) this.process.kill("SIGTERM");
    const done = await Promise.race([this.exited, new Promise((r) => setTimeout(() => r(null), 10000))]);
    if (done === null) {
      this.process.kill("SIGKILL");
      await this.exited;
    }
  }
}
