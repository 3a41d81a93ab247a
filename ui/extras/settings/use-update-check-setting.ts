import { useEffect, useState } from "react";
import {
  storeUpdateCheckEnabled,
  updateCheckEnabled,
} from "../update/update-check-preference";

/** The release-check switch, read anew at each opening of the dialog. */
export function useUpdateCheckSetting(open: boolean) {
  const [enabled, setEnabled] = useState(updateCheckEnabled);

  useEffect(() => {
    if (open) setEnabled(updateCheckEnabled());
  }, [open]);

  const toggle = () => {
    const next = !enabled;
    storeUpdateCheckEnabled(next);
    setEnabled(next);
  };

  return { enabled, toggle };
}
