import { useEffect, useState } from "react";
import { invoke } from "../../bridge";

/**
 * The "at start" choice, read anew at each opening: on, a start reopens the
 * last page; off, it opens a fresh chat. Until the first reading has finished
 * it is `loading`; a failed change springs back.
 */
export function useAtStart(open: boolean) {
  const [reopen, setReopen] = useState(false);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    if (!open) return;
    invoke<string>("get_at_start")
      .then(
        (choice) => setReopen(choice === "last-page"),
        () => setReopen(false),
      )
      .finally(() => setLoading(false));
  }, [open]);

  const toggle = () => {
    const previous = reopen;
    setReopen(!previous);
    invoke("set_at_start", {
      choice: previous ? "fresh-chat" : "last-page",
    }).catch((error: unknown) => {
      console.error("[SettingsDialog] set_at_start invoke failed", error);
      setReopen(previous);
    });
  };

  return { reopen, loading, toggle };
}
