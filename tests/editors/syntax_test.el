;;; syntax_test.el --- stage-script-mode's font-lock on the shared syntax cases -*- lexical-binding: t -*-
;; Each character's face as a class letter, one line a case, on stdout.
(load (expand-file-name "emacs/stage-script-mode.el" (getenv "STAGE_EDITORS")))
(let ((cases (with-temp-buffer
               (insert-file-contents (getenv "STAGE_CASES"))
               (seq-filter (lambda (l) (string-prefix-p "| " l)) (split-string (buffer-string) "\n"))))
      (classes '((stage-script-op . "o") (stage-script-register . "r") (stage-script-number . "c") (stage-script-operand . "v")
                 (stage-script-note . "n") (stage-script-mistake . "e"))))
  (with-temp-buffer
    (stage-script-mode)
    (insert (mapconcat (lambda (l) (substring l 2)) cases "\n") "\n")
    (font-lock-ensure)
    (goto-char (point-min))
    (while (not (eobp))
      (let ((out ""))
        (while (not (eolp))
          (let* ((face (get-text-property (point) 'face))
                 (class (cdr (assq face classes))))
            ;; The comma has no face of its own here; the operand shares the code's.
            (setq out (concat out (cond ((eq (char-after) ?,) (if face "?" ","))
                                        (class class)
                                        (face "?")
                                        (t "."))))
            (forward-char 1)))
        (princ (concat out "\n"))
        (forward-line 1)))))
