import "./TimerToastView.css";
import { useTimerToast } from "./useTimerToast";

export function TimerToastView() {
  const dismiss = useTimerToast();
  return (
    <div className="timer-toast-view" data-testid="timer-toast-view">
      <div className="timer-toast" data-testid="timer-finished-toast">
        <div className="timer-toast__accent" aria-hidden="true" />
        <div className="timer-toast__content">
          <div className="timer-toast__header">
            <div>
              <p className="timer-toast__eyebrow">Timer</p>
              <h2 className="timer-toast__title">Time's up</h2>
            </div>
            <button
              type="button"
              className="timer-toast__close"
              aria-label="Dismiss timer popup"
              data-testid="timer-finished-toast-close"
              onClick={dismiss}
            >
              <svg
                width="14"
                height="14"
                viewBox="0 0 14 14"
                fill="none"
                stroke="currentColor"
                strokeWidth="2"
                strokeLinecap="round"
                aria-hidden="true"
              >
                <path d="M4 4l6 6M10 4l-6 6" />
              </svg>
            </button>
          </div>
          <p className="timer-toast__message">Your countdown finished.</p>
          <button
            type="button"
            className="timer-toast__dismiss"
            data-testid="timer-finished-toast-dismiss"
            onClick={dismiss}
          >
            Dismiss
          </button>
        </div>
      </div>
    </div>
  );
}
