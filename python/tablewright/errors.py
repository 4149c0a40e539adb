"""The exceptions of tablewright."""


class TablewrightError(Exception):
    """A PDF document that could not be converted.

    ``path`` is the PDF file concerned.
    """

    def __init__(self, message, path=None):
        super().__init__(message)
        self.path = path


class PasswordError(TablewrightError):
    """The document needs a password that was not given or is not accepted."""


class ConversionError(TablewrightError):
    """The converter could not convert the document, or some of its pages.

    ``failed_pages`` lists the pages that could not be converted (ascending); it is empty
    when the failure concerns the whole document ("Can't read the PDF Document.").
    """

    def __init__(self, message, failed_pages=(), path=None):
        super().__init__(message, path)
        self.failed_pages = list(failed_pages)


class PagesMissingWarning(UserWarning):
    """The result was written, but pages that could not be read or converted are empty.

    ``pages`` lists those pages (ascending); ``path`` is the PDF file. The message names
    each page and why ("Failed to convert page 2. Page 2 took longer than 1 second and was
    stopped.").
    """

    def __init__(self, message, pages=(), path=None):
        super().__init__(message)
        self.pages = list(pages)
        self.path = path
