import { useEffect, useRef } from "react";
import "./TitleField.css";

interface TitleFieldProps {
  value: string;
  onChange: (text: string) => void;
  onCommit: () => void;
  onCancel: () => void;
}

/** The rename field: focused at once; Enter or leaving it commits, Escape cancels. */
export function TitleField({
  value,
  onChange,
  onCommit,
  onCancel,
}: TitleFieldProps) {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);
  return (
    <input
      ref={input}
      className="title-field"
      type="text"
      aria-label="Title"
      value={value}
      onChange={(e) => onChange(e.target.value)}
      onBlur={onCommit}
      onClick={(e) => e.stopPropagation()}
      onKeyDown={(e) => {
        if (e.key === "Enter") {
          e.preventDefault();
          onCommit();
        } else if (e.key === "Escape") {
          e.preventDefault();
          onCancel();
        }
      }}
    />
  );
}
