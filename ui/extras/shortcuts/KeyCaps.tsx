import { splitKeyCaps } from "./key-caps";
import "./KeyCaps.css";

/** One key text shown as a row of caps with "or" between alternatives. */
export function KeyCaps({ keys }: { keys: string }) {
  return (
    <span className="key-caps">
      {splitKeyCaps(keys).map((piece, i) =>
        piece.kind === "or" ? (
          <span key={i} className="key-caps__or">
            or
          </span>
        ) : (
          <kbd key={i} className="key-caps__cap">
            {piece.text}
          </kbd>
        ),
      )}
    </span>
  );
}
