import "./TimerToastView.css";

export function TimerToastView() {
  return <div className="timer-toast-view" data-testid="timer-toast-view" />;
}
