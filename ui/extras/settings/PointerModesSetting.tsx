import { ColorSetting } from "./ColorSetting";
import type { PointerModeSettings } from "./pointer-mode-settings";
import { usePointerModeSettings } from "./use-pointer-mode-settings";
import "./PointerModesSetting.css";

interface RangeRowProps {
  label: string;
  testId: string;
  value: number;
  min: number;
  max: number;
  step: number;
  shown: string;
  onChange: (value: number) => void;
}

function RangeRow({
  label,
  testId,
  value,
  min,
  max,
  step,
  shown,
  onChange,
}: RangeRowProps) {
  return (
    <label className="settings-card settings-row pointer-mode-range">
      <span className="settings-row__label">{label}</span>
      <input
        type="range"
        data-testid={testId}
        min={min}
        max={max}
        step={step}
        value={value}
        onChange={(e) => onChange(Number(e.target.value))}
      />
      <span className="pointer-mode-range__value">{shown}</span>
    </label>
  );
}

/** The laser's colour and fade, the spotlight's circle and dimming, the lens's zoom. */
export function PointerModesSetting({ open }: { open: boolean }) {
  const { settings, error, change } = usePointerModeSettings(open);
  const set =
    <K extends keyof PointerModeSettings>(key: K) =>
    (value: PointerModeSettings[K]) =>
      change({ [key]: value } as Partial<PointerModeSettings>);
  return (
    <section className="settings-section" data-testid="pointer-mode-settings">
      <h3 className="settings-section__heading">Pointer Modes</h3>
      <ColorSetting
        label="Laser color"
        pickerName="Pick laser color"
        testId="laser-color-picker"
        color={settings.laserColor}
        onChange={set("laserColor")}
      />
      <RangeRow
        label="Laser trail fades in"
        testId="laser-fade"
        value={settings.laserFadeMs}
        min={200}
        max={5000}
        step={100}
        shown={`${(settings.laserFadeMs / 1000).toFixed(1)} s`}
        onChange={set("laserFadeMs")}
      />
      <RangeRow
        label="Spotlight radius"
        testId="spotlight-radius"
        value={settings.spotlightRadius}
        min={40}
        max={800}
        step={10}
        shown={`${settings.spotlightRadius} px`}
        onChange={set("spotlightRadius")}
      />
      <RangeRow
        label="Spotlight dimming"
        testId="spotlight-dim"
        value={Math.round(settings.spotlightDim * 100)}
        min={10}
        max={90}
        step={5}
        shown={`${Math.round(settings.spotlightDim * 100)} %`}
        onChange={(percent) => change({ spotlightDim: percent / 100 })}
      />
      <RangeRow
        label="Magnifier zoom"
        testId="lens-zoom"
        value={settings.lensZoom}
        min={1.5}
        max={4}
        step={0.25}
        shown={`${settings.lensZoom}×`}
        onChange={set("lensZoom")}
      />
      {error && (
        <p className="pointer-mode-error" role="alert">
          {error}
        </p>
      )}
    </section>
  );
}
