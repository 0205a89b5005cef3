;;; emacs_test.el --- Emacs in batch with eglot and the shipped mode only -*- lexical-binding: t -*-
;; A mistake typed into an unsaved buffer reaches flymake through eglot and stage-lsp; M-x
;; compile with stage-check from the folder's parent jumps to the line.  Each result is a line
;; of the file named by the environment's STAGE_TEST_OUT.

(package-initialize)
(require 'eglot)
(require 'flymake)
(load (expand-file-name "emacs/stage-script-mode.el" (getenv "STAGE_EDITORS")))

(defvar stage-test-lines nil)
(defun stage-test-say (&rest args)
  (setq stage-test-lines (append stage-test-lines (list (apply #'format args))))
  (with-temp-file (getenv "STAGE_TEST_OUT")
    (insert (mapconcat #'identity stage-test-lines "\n") "\n")))

(defun stage-test-wait (cond)
  "Wait up to 10 seconds for COND, reading the processes' output meanwhile."
  (let ((deadline (+ (float-time) 10)))
    (while (and (not (funcall cond)) (< (float-time) deadline))
      (accept-process-output nil 0.02))
    (funcall cond)))

(defconst stage-test-top default-directory)
(setq eglot-sync-connect t)
(find-file "mydata/Scripts/scr_walk.txt")
(stage-test-say "mode %s comment-start %S" major-mode comment-start)
(eglot '(stage-script-mode) (cons 'transient (expand-file-name "mydata/" stage-test-top)) 'eglot-lsp-server
       stage-script-lsp-command "stage")
(stage-test-say "connected %s" (if (eglot-current-server) "yes" "no"))

;; The O typed for the zero of 105 on line 1.
(goto-char (point-min))
(forward-char 1)
(delete-char 1)
(insert "O")
;; Batch mode never goes idle: the idle timer that sends the change runs as Emacs would run it.
(when eglot--change-idle-timer (timer-event-handler eglot--change-idle-timer))
(defun stage-test-letter ()
  (seq-find (lambda (d) (string-match-p "the letter O" (flymake-diagnostic-text d)))
            (flymake-diagnostics)))
;; Flymake starts its backends after a command; batch mode runs none, so the test starts it.
(let ((last 0))
  (advice-add 'stage-test-letter :before
              (lambda () (when (> (- (float-time) last) 0.3) (setq last (float-time)) (flymake-start)))))
(if (stage-test-wait #'stage-test-letter)
    (let ((d (stage-test-letter)))
      (stage-test-say "flymake line %d %s" (line-number-at-pos (flymake-diagnostic-beg d))
                      (flymake-diagnostic-type d)))
  (stage-test-say "no diagnostic"))
(set-buffer-modified-p nil)
(let ((server (eglot-current-server)))
  (when server (eglot-shutdown server)))

;; M-x compile from the folder's parent.
(let ((default-directory stage-test-top))
  (compile "stage-check broken"))
(stage-test-wait (lambda () (not (get-buffer-process "*compilation*"))))
(with-current-buffer "*compilation*"
  (stage-test-say "compilation %d errors" (how-many "^[^ ].*: error: " (point-min) (point-max))))
(setq next-error-last-buffer (get-buffer "*compilation*"))
(defun stage-test-visited ()
  (with-current-buffer (window-buffer (selected-window))
    (stage-test-say "compile %s:%d:%d" (file-relative-name buffer-file-name stage-test-top)
                    (line-number-at-pos) (1+ (current-column)))))
(first-error)
(stage-test-visited)
(next-error 1)
(stage-test-visited)
(kill-emacs 0)
