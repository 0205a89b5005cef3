;;; stage-script-mode.el --- stage's script files: font-lock, eglot, compilation -*- lexical-binding: t -*-

;; A major mode for the script files of a stage run folder (Scripts/*.txt): CODE,OPERAND and
;; an optional note, one step a line.  The format has no comments, and stage-check flags a
;; comment line, so the mode sets no comment syntax: commenting a line out would break it.
;; It also tells eglot to run stage-lsp for it, and compilation mode to read stage-check.

;;; Code:

(require 'compile)

(defgroup stage-script nil
  "stage's script files."
  :group 'languages)

(defcustom stage-script-lsp-command '("stage-lsp")
  "The language server eglot runs for stage's script files."
  :type '(repeat string))

(defface stage-script-op '((t :inherit font-lock-keyword-face))
  "The operation digit of a code: 1 set, 2 add, 3 subtract.")
(defface stage-script-register '((t :inherit font-lock-variable-name-face))
  "The register digits of a code.")
(defface stage-script-number '((t :inherit font-lock-constant-face))
  "A code that is not an operation on a register.")
(defface stage-script-operand '((t :inherit font-lock-constant-face))
  "The operand.")
(defface stage-script-note '((t :inherit font-lock-comment-face))
  "The note after the operand, which the program ignores.")
(defface stage-script-mistake '((t :inherit font-lock-warning-face))
  "What stage-check names as a mistake.")

;; One regexp per line: a code (operation and register, or any number, or a broken one), the
;; comma, then an operand and a note, blanks after the comma, or no number; or no comma at all.
(defconst stage-script-font-lock-keywords
  '(("^\\(?:\\([1-3]\\)\\([0-9][0-9]\\)\\|\\(-?[0-9]+\\)\\|\\([^,\n]*\\)\\)\\(,\\)\\(?:\\(-?[0-9]+\\)\\(.*\\)\\|\\([ \t]+\\)\\(.*\\)\\|\\(.+\\)\\)?$"
     (1 'stage-script-op nil t)
     (2 'stage-script-register nil t)
     (3 'stage-script-number nil t)
     (4 'stage-script-mistake nil t)
     (6 'stage-script-operand nil t)
     (7 'stage-script-note nil t)
     (8 'stage-script-mistake nil t)
     (9 'stage-script-note nil t)
     (10 'stage-script-mistake nil t))
    ("^[^,\n]+$" . 'stage-script-mistake)))

(defvar stage-script-mode-syntax-table
  (let ((table (make-syntax-table)))
    ;; Nothing starts a comment or a string: every character is a step's own.
    (modify-syntax-entry ?# "." table)
    (modify-syntax-entry ?\; "." table)
    (modify-syntax-entry ?/ "." table)
    (modify-syntax-entry ?\" "." table)
    table)
  "Syntax table of `stage-script-mode': no comments, no strings.")

;;;###autoload
(define-derived-mode stage-script-mode prog-mode "stage-script"
  "Major mode for stage's script files."
  :syntax-table stage-script-mode-syntax-table
  (setq-local font-lock-defaults '(stage-script-font-lock-keywords t))
  (setq-local comment-start nil)
  (setq-local comment-end "")
  (setq-local comment-start-skip nil)
  (setq-local comment-use-syntax nil)
  (setq-local compile-command "stage-check "))

;;;###autoload
(add-to-list 'auto-mode-alist '("/Scripts/[^/]*\\.txt\\'" . stage-script-mode))

;; eglot: stage-lsp for the mode, when eglot is there.
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs
               `(stage-script-mode . ,(lambda (&rest _) stage-script-lsp-command))))

;; M-x compile with stage-check: FILE:LINE:COL: error|warning|note: message, and FILE: error: ...
;; for a finding about a whole file.
(add-to-list 'compilation-error-regexp-alist-alist
             '(stage-check
               "^\\([^:\n]+\\):\\(?:\\([0-9]+\\):\\(?:\\([0-9]+\\):\\)?\\)? \\(?:\\(error\\)\\|\\(warning\\)\\|\\(note\\)\\): "
               1 2 3 (5 . 6)))
(add-to-list 'compilation-error-regexp-alist 'stage-check)

(provide 'stage-script-mode)
;;; stage-script-mode.el ends here
