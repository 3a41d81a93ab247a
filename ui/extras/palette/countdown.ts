// The tray's countdown, run from the palette through the same commands the
// tray uses. Failures are logged with a fixed text; the tray shows the state.
import { invoke, type InvokeCall } from "../../bridge";
import { countdownStatusOf, type CountdownStatus } from "./countdown-status";

async function run(call: InvokeCall, failure: string): Promise<void> {
  try {
    await invoke(...call);
  } catch (error) {
    console.error(failure, error);
  }
}

export function startCountdown(seconds: number): Promise<void> {
  return run(["start_timer", { seconds }], "Failed to start the timer:");
}

export function pauseCountdown(): Promise<void> {
  return run(["pause_timer", {}], "Failed to pause or resume the timer:");
}

export function resetCountdown(): Promise<void> {
  return run(["reset_timer", {}], "Failed to reset the timer:");
}

export async function readCountdownStatus(): Promise<CountdownStatus> {
  try {
    return countdownStatusOf(await invoke("get_timer_status"));
  } catch {
    return null;
  }
}
