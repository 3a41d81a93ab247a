// What the native shell puts into every page before its first script runs.

export interface InkveilMessage {
  cmd: string;
  args: Record<string, unknown>;
}

declare global {
  interface Window {
    /** Set by the shell's document-start script; frozen. */
    __INKVEIL_WINDOW__?: Readonly<{ label: string }>;
    /** Called by the shell (via evaluated script) for every event emission. */
    __inkveilEmit?: (event: string, payload: unknown) => void;
    webkit?: {
      messageHandlers?: {
        inkveil?: {
          /**
           * Takes an InkveilMessage as JSON text and resolves with the command's
           * answer as JSON text; rejects with the native error text.
           */
          postMessage(message: string): Promise<unknown>;
        };
      };
    };
  }
}
