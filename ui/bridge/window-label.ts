/** The label the shell gave this window; "" outside the app. */
export function currentWindowLabel(): string {
  const label = window.__INKVEIL_WINDOW__?.label;
  return typeof label === "string" ? label : "";
}
