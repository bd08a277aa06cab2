      *----------------------------------------------------------------*
      *  CUSTOMER MASTER RECORD  (FILE CUSTMAST, KEY CUST-ID)          *
      *----------------------------------------------------------------*
       01  CUSTOMER-RECORD.
           05  CUST-ID                     PIC X(8).
           05  CUST-NAME.
               10  CUST-LAST-NAME          PIC X(20).
               10  CUST-FIRST-NAME         PIC X(15).
           05  CUST-ADDRESS.
               10  CUST-STREET             PIC X(25).
               10  CUST-CITY               PIC X(18).
               10  CUST-STATE              PIC X(2).
               10  CUST-ZIP                PIC 9(5).
           05  CUST-STATUS                 PIC X.
           05  CUST-OPEN-DATE              PIC 9(8).
           05  CUST-OPEN-DATE-R REDEFINES CUST-OPEN-DATE.
               10  CUST-OPEN-YEAR          PIC 9(4).
               10  CUST-OPEN-MONTH         PIC 9(2).
               10  CUST-OPEN-DAY           PIC 9(2).
           05  CUST-BALANCE                PIC S9(7)V99.
           05  CUST-CREDIT-LIMIT           PIC S9(7)V99 COMP-3.
           05  CUST-ORDER-COUNT            PIC S9(4) COMP.
           05  CUST-MONTHLY-SALES          PIC S9(5)V99 COMP-3
                                           OCCURS 6 TIMES.
           05  FILLER                      PIC X(58).
