import "@fontsource/dm-sans/600.css";
import "./SettingsDialog.css";

import * as Dialog from "@radix-ui/react-dialog";
import { Settings, X } from "lucide-react";
import { DISC, RING } from "../../highlights/highlight-kinds";
import { ColorSetting } from "./ColorSetting";
import {
  CIRCLE_COLOR_KEY,
  CIRCLE_SHOWN_KEY,
  CURSOR_COLOR_KEY,
  CURSOR_SHOWN_KEY,
} from "./highlight-color-storage";
import { AtStartSetting } from "./AtStartSetting";
import { PointerModesSetting } from "./PointerModesSetting";
import { StartAtLoginSetting } from "./StartAtLoginSetting";
import { ShortcutsSetting } from "./ShortcutsSetting";
import { StartMinimizedSetting } from "./StartMinimizedSetting";
import { UpdateCheckSetting } from "./UpdateCheckSetting";
import { useAtStart } from "./use-at-start";
import { usePickedColor } from "./use-picked-color";
import { useStartAtLogin } from "./use-start-at-login";
import { useStartMinimized } from "./use-start-minimized";
import { useUpdateCheckSetting } from "./use-update-check-setting";

interface SettingsDialogProps {
  open: boolean;
  onClose: () => void;
  setCursorHighlightColor: (color: string) => void;
  setCursorCircleHighlightColor: (color: string) => void;
}

/** Start-up, the two highlight colours, the global shortcuts and the release check. Stays mounted when closed. */
export function SettingsDialog({
  open,
  onClose,
  setCursorHighlightColor,
  setCursorCircleHighlightColor,
}: SettingsDialogProps) {
  const startUp = useStartMinimized(open);
  const login = useStartAtLogin(open);
  const atStart = useAtStart(open);
  const updates = useUpdateCheckSetting(open);
  const cursor = usePickedColor(
    open,
    CURSOR_COLOR_KEY,
    CURSOR_SHOWN_KEY,
    RING.defaultColor,
    setCursorHighlightColor,
  );
  const circle = usePickedColor(
    open,
    CIRCLE_COLOR_KEY,
    CIRCLE_SHOWN_KEY,
    DISC.defaultColor,
    setCursorCircleHighlightColor,
  );

  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="settings-backdrop" />
        <Dialog.Content
          className="settings-dialog"
          data-testid="settings-dialog"
        >
          <div className="settings-dialog__stripe" />
          <div className="settings-dialog__body">
            <header className="settings-dialog__header">
              <div className="settings-dialog__tile">
                <Settings size={20} />
              </div>
              <div>
                <Dialog.Title className="settings-dialog__title">
                  Settings
                </Dialog.Title>
                <Dialog.Description className="settings-dialog__description">
                  Manage your Inkveil preferences.
                </Dialog.Description>
              </div>
            </header>

            <section className="settings-section">
              <h3 className="settings-section__heading">Startup</h3>
              <StartMinimizedSetting
                checked={startUp.startMinimized}
                disabled={startUp.loading}
                onToggle={startUp.toggle}
              />
              <StartAtLoginSetting
                checked={login.startAtLogin}
                disabled={login.loading}
                onToggle={login.toggle}
              />
              <AtStartSetting
                checked={atStart.reopen}
                disabled={atStart.loading}
                onToggle={atStart.toggle}
              />
            </section>
            <section className="settings-section">
              <h3 className="settings-section__heading">
                Cursor Highlight Color
              </h3>
              <ColorSetting
                label="Cursor highlight color"
                pickerName="Pick cursor highlight color"
                testId="cursor-color-picker"
                color={cursor.color}
                onChange={cursor.change}
              />
            </section>
            <section className="settings-section">
              <h3 className="settings-section__heading">
                Circle Highlight Color
              </h3>
              <ColorSetting
                label="Circle highlight color"
                pickerName="Pick circle highlight color"
                testId="circle-color-picker"
                color={circle.color}
                onChange={circle.change}
              />
            </section>
            <PointerModesSetting open={open} />
            <ShortcutsSetting />
            <section className="settings-section">
              <h3 className="settings-section__heading">Updates</h3>
              <UpdateCheckSetting
                checked={updates.enabled}
                onToggle={updates.toggle}
              />
            </section>

            <footer className="settings-dialog__footer">
              <Dialog.Close
                className="settings-dialog__close-button"
                data-testid="settings-close-button"
              >
                Close
              </Dialog.Close>
            </footer>
          </div>
          <Dialog.Close className="settings-dialog__cross">
            <X size={16} aria-hidden />
            <span className="settings-dialog__sr-only">Close</span>
          </Dialog.Close>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
